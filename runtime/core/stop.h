// The stop facility: halts the program with a message.
//
// By default a stop writes the message to stderr and ends the process with exit code 3
// (kStopExitCode). A StopInterceptor, for tests and for hosts that must survive a halt,
// turns every stop on any thread into a thrown runtime::Stopped while it is alive.
// Installing and removing interceptors is not thread-safe; do it before the work starts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace runtime {

inline constexpr int kStopExitCode = 3;

// Thrown by stop() while a StopInterceptor is alive.
class Stopped : public std::runtime_error {
 public:
  explicit Stopped(const std::string& message) : std::runtime_error(message) {}
};

// Halts the program with `message`. Never returns.
[[noreturn]] void stop(std::string_view message);

// While alive, stop() throws Stopped instead of ending the process. Nests.
class StopInterceptor {
 public:
  StopInterceptor();
  ~StopInterceptor();
  StopInterceptor(const StopInterceptor&) = delete;
  StopInterceptor& operator=(const StopInterceptor&) = delete;
};

}  // namespace runtime
