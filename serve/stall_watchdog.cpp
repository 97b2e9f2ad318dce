/*
 * Requests enter a map under a number and leave it when their Watch is destroyed, while one thread
 * goes over the map about once a second under the same mutex. An entry past the limit ends the
 * whole process. The destructor sets the stop flag, wakes that thread and joins it, so each Watch
 * must be gone before the watchdog is.
 */
#include "serve/stall_watchdog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "runtime/core/leftovers.h"
#include "runtime/core/outcome.h"
#include "runtime/values/printable.h"

namespace serve {

// A request time of 10 s gives max(60, 40) = 60 s; 30 s gives 120 s.
std::chrono::seconds stall_limit(std::chrono::seconds request_time) {
  return std::max(std::chrono::seconds(60), request_time * 4);
}

// thread_ must stay the last member declared: run() may use the mutex, flag and map as soon as it
// starts.
StallWatchdog::StallWatchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { run(); }) {}

StallWatchdog::~StallWatchdog() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

StallWatchdog::Watch StallWatchdog::watch(std::string what) {
  const std::lock_guard lock(mutex_);
  const uint64_t number = next_++;
  running_.emplace(number, Running{std::move(what), std::chrono::steady_clock::now()});
  return Watch(*this, number);
}

void StallWatchdog::forget(uint64_t number) {
  const std::lock_guard lock(mutex_);
  running_.erase(number);
}

void StallWatchdog::run() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) {
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [number, running] : running_) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - running.since);
      // The age is cut to whole seconds: with a limit of 60, 60.9 s still passes and 61 s does
      // not.
      if (seconds <= limit_) continue;
      // The stuck worker cannot be ended, nor the process unwound past it: one line and out,
      // without the destructors that would wait for it, removing the requests' folders as a
      // second signal does.
      const std::string line = "El servicio se cierra: la petición " + runtime::printable_text(running.what) +
                               " lleva " + std::to_string(seconds.count()) + " s en su hilo sin terminar (el límite es " +
                               std::to_string(limit_.count()) + " s); su supervisor debe iniciarlo de nuevo.\n";
      std::fputs(line.c_str(), stderr);
      std::fflush(stderr);
      runtime::remove_leftovers_now();
      std::_Exit(runtime::exit_code(runtime::Outcome::kStalled));
    }
  }
}

}  // namespace serve
