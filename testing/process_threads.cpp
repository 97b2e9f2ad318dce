/*
 * Counts this process's threads as the entries of /proc/self/task, one for each.
 */
#include "testing/process_threads.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace voska_testing {

size_t threads_running() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

size_t threads_once_settled(size_t expected) {
  // Gives up after 300 sleeps, about 3 s; the caller must compare the result.
  for (int wait = 0; wait < 300 && threads_running() != expected; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return threads_running();
}

}  // namespace voska_testing
