// The stop facility: halts the run with a message.
//
// A stop never ends the process from where it is called: it throws runtime::Stopped, which
// unwinds to the host, so that every destructor and the run's exit step run on the way (the
// report's page folder is removed, the database's cursors end before their connection). The
// host that called the run catches it, shows the message and turns its outcome (kHalted, or
// what the failure says, such as kLocked) into the exit code. Code between a stop and its
// host must therefore hold its resources in objects that release them when destroyed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/core/outcome.h"
#include "runtime/core/status.h"

namespace runtime {

// Thrown by stop(): the halt's message and what it comes to.
class Stopped : public std::runtime_error {
 public:
  Stopped(Outcome outcome, const std::string& message) : std::runtime_error(message), outcome_(outcome) {}
  Outcome outcome() const { return outcome_; }

 private:
  Outcome outcome_;
};

// Halts the run with `message`; its outcome is kHalted. Never returns.
[[noreturn]] void stop(std::string_view message);
// Halts the run with `message` and `outcome` (kHalted when `outcome` is kCompleted or kFailed:
// a halt is never a success nor an unnamed failure).
[[noreturn]] void stop(Outcome outcome, std::string_view message);
// Halts the run with the failure `status`: its message and its outcome.
[[noreturn]] void stop(const Status& status);

}  // namespace runtime
