// SignInLimiter: how many wrong passwords an account and an address may try.
//
// Failures are counted per account name (known or not, so a lock tells nothing of which names
// exist) and per client address, each within a window; reaching the limit locks that account
// or address for a while, and a sign-in is refused (429 with Retry-After) while either is
// locked, before any password is checked. A successful sign-in clears its account's failures,
// not its address's: one valid account must not reset the count of an address that tries
// others. Memory is bounded: entries whose window and lock have passed are dropped first, and
// locks are the last to go. Times are passed in (`now`). Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "serve/accounts/sessions.h"

namespace serve::accounts {

struct SignInLimits {
  int account_failures = 10;  // wrong passwords of one account within the window
  int address_failures = 30;  // of one address (an office behind one address has many users)
  std::chrono::seconds window{std::chrono::minutes(15)};
  std::chrono::seconds lock{std::chrono::minutes(15)};
  size_t max_entries = 10000;
};

class SignInLimiter {
 public:
  explicit SignInLimiter(SignInLimits limits = {});

  // How long sign-ins of `account` or from `address` stay refused at `now` (whole seconds,
  // rounded up: the Retry-After); zero when a password may be tried.
  std::chrono::seconds locked_for(std::string_view account, std::string_view address, Clock::time_point now);
  // Counts a wrong password of `account` from `address`.
  void failed(std::string_view account, std::string_view address, Clock::time_point now);
  // A right password: clears the failures of `account`.
  void succeeded(std::string_view account, Clock::time_point now);

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point window_start;
    Clock::time_point locked_until;
  };
  using Entries = std::unordered_map<std::string, Entry>;
  void count(Entries& entries, std::string_view key, int limit, Clock::time_point now);
  std::chrono::seconds remaining(const Entries& entries, std::string_view key, Clock::time_point now) const;
  void make_room(Entries& entries, Clock::time_point now);

  SignInLimits limits_;
  std::mutex mutex_;
  Entries accounts_;
  Entries addresses_;
};

}  // namespace serve::accounts
