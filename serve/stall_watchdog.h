// StallWatchdog: ends the service when a request has been on a worker for far longer than the
// request time limit. A request past its limit is answered 503 and its worker goes on; one that
// never ends (a database server stopped dead, a library waiting for ever) keeps its worker, and
// enough of them leave a service that answers 503 to everything, for ever. Past the watchdog's
// limit the service writes one line naming the request and how long it has run, and exits with
// its own code (runtime/core/outcome.h) so that its supervisor (systemd's Restart=on-failure)
// starts it anew. Thread-safe; one thread of its own that wakes once a second.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace serve {

// How long a request may run on a worker before the service ends: four times the request
// time limit, and never less than a minute.
std::chrono::seconds stall_limit(std::chrono::seconds request_time);

class StallWatchdog {
 public:
  explicit StallWatchdog(std::chrono::seconds limit);
  ~StallWatchdog();
  StallWatchdog(const StallWatchdog&) = delete;
  StallWatchdog& operator=(const StallWatchdog&) = delete;

  // Watches one request while it lives.
  class Watch {
   public:
    Watch(StallWatchdog& watchdog, uint64_t number) : watchdog_(&watchdog), number_(number) {}
    ~Watch() {
      if (watchdog_ != nullptr) watchdog_->forget(number_);
    }
    Watch(Watch&& other) noexcept : watchdog_(other.watchdog_), number_(other.number_) { other.watchdog_ = nullptr; }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    Watch& operator=(Watch&&) = delete;

   private:
    StallWatchdog* watchdog_;
    uint64_t number_;
  };

  // Starts watching the request `what` ("GET /prestamos/1001/P-2024-001/libranza.pdf").
  Watch watch(std::string what);

 private:
  struct Running {
    std::string what;
    std::chrono::steady_clock::time_point since;
  };
  void forget(uint64_t number);
  void run();

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  uint64_t next_ = 0;
  std::map<uint64_t, Running> running_;
  std::thread thread_;
};

}  // namespace serve
