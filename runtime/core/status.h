// Status and Result: the outcome of an operation that can fail, returned as a value.
//
// A Status is either ok or an error with a message meant for the user (Spanish where the
// user sees it) and the outcome it comes to (outcome.h): kFailed unless the error says more,
// such as kLocked for a database another program holds. A Result<T> is a Status plus a value
// that exists only when the status is ok. Both are plain values; they are safe to copy and to
// move between threads.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/core/outcome.h"

namespace runtime {

class [[nodiscard]] Status {
 public:
  // An ok status.
  Status() = default;

  // Returns an ok status.
  static Status ok() { return Status(); }
  // Returns an error status that carries `message`; its outcome is kFailed.
  static Status error(std::string message) { return Status(std::move(message), Outcome::kFailed); }
  // Returns an error status that comes to `outcome` (not kCompleted) and carries `message`.
  static Status error(Outcome outcome, std::string message) {
    assert(outcome != Outcome::kCompleted);
    return Status(std::move(message), outcome);
  }

  // Returns true iff the operation succeeded.
  bool is_ok() const { return outcome_ == Outcome::kCompleted; }
  explicit operator bool() const { return is_ok(); }
  // The error message; empty for an ok status.
  const std::string& message() const { return message_; }
  // What the failure comes to; kCompleted for an ok status.
  Outcome outcome() const { return outcome_; }
  // The same failure with `context` written before its message ("LIB: " + message).
  Status with_context(std::string_view context) const {
    return is_ok() ? *this : Status(std::string(context) + message_, outcome_);
  }

 private:
  Status(std::string message, Outcome outcome) : message_(std::move(message)), outcome_(outcome) {}
  std::string message_;
  Outcome outcome_ = Outcome::kCompleted;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose, as for a return.
  Result(Status status) : status_(std::move(status)) { assert(!status_.is_ok()); }  // NOLINT

  bool is_ok() const { return status_.is_ok(); }
  explicit operator bool() const { return is_ok(); }
  const Status& status() const { return status_; }
  const std::string& message() const { return status_.message(); }
  Outcome outcome() const { return status_.outcome(); }

  // The value; only valid when is_ok().
  T& value() & { assert(value_); return *value_; }
  const T& value() const& { assert(value_); return *value_; }
  T&& value() && { assert(value_); return std::move(*value_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }

 private:
  Status status_;
  std::optional<T> value_;
};

}  // namespace runtime
