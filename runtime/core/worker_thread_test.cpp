#include "runtime/core/worker_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <stdexcept>
#include <string>

namespace runtime {
namespace {

// The signals of `mask` that ask a run to end, as "INT TERM HUP" (blank for none).
std::string interruptions_in(const sigset_t& mask) {
  std::string text;
  if (sigismember(&mask, SIGINT) == 1) text += "INT ";
  if (sigismember(&mask, SIGTERM) == 1) text += "TERM ";
  if (sigismember(&mask, SIGHUP) == 1) text += "HUP ";
  return text;
}

sigset_t this_thread_mask() {
  sigset_t mask;
  sigemptyset(&mask);
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return mask;
}

// The worker blocks the signals that ask a run to end, the caller keeps its own mask, and the
// worker's result or exception comes back through the future.
TEST(WorkerThread, StartsWithTheInterruptionsBlockedAndHandsBackItsResult) {
  const std::string caller_before = interruptions_in(this_thread_mask());
  std::future<std::string> worker = start_worker_thread([] { return interruptions_in(this_thread_mask()); });
  EXPECT_EQ(worker.get(), "INT TERM HUP ");
  EXPECT_EQ(interruptions_in(this_thread_mask()), caller_before);

  std::future<void> failing = start_worker_thread([] { throw std::runtime_error("sin papel"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

}  // namespace
}  // namespace runtime
