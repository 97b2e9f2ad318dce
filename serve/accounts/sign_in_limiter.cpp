/*
 * Keeps two independent tables of failures, one by account and one by address, and works out from
 * them how long a sign-in must wait. Public methods take the mutex and the private helpers rely on
 * it being held, so a helper must not lock it again. A failure goes through count(), which opens,
 * restarts or locks an entry and calls make_room() when a new key meets a full table. Each table
 * has its own max_entries, so the two together can hold twice that number.
 */
#include "serve/accounts/sign_in_limiter.h"

#include <algorithm>

namespace serve::accounts {
namespace {

// Rounding up means a lock with 0.2 s left reports 1 and not 0, which locked_for() callers would
// read as permission to try.
std::chrono::seconds whole_seconds_up(Clock::duration span) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(span);
  return std::max(seconds, std::chrono::seconds(0));
}

}  // namespace

// Limits below one are raised to one: a failure limit of 1 locks on the first failure, and count()
// has room for the entry it is about to add.
SignInLimiter::SignInLimiter(SignInLimits limits) : limits_(limits) {
  limits_.account_failures = std::max(limits_.account_failures, 1);
  limits_.address_failures = std::max(limits_.address_failures, 1);
  limits_.max_entries = std::max<size_t>(limits_.max_entries, 1);
}

std::chrono::seconds SignInLimiter::locked_for(std::string_view account, std::string_view address,
                                               Clock::time_point now) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::max(remaining(accounts_, account, now), remaining(addresses_, address, now));
}

void SignInLimiter::failed(std::string_view account, std::string_view address, Clock::time_point now) {
  const std::lock_guard<std::mutex> lock(mutex_);
  count(accounts_, account, limits_.account_failures, now);
  count(addresses_, address, limits_.address_failures, now);
}

void SignInLimiter::succeeded(std::string_view account, Clock::time_point now) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = accounts_.find(std::string(account));
  // A lock stays to its end: a right password guessed under a lock is never tried anyway.
  if (it != accounts_.end() && it->second.locked_until <= now) accounts_.erase(it);
}

std::chrono::seconds SignInLimiter::remaining(const Entries& entries, std::string_view key,
                                              Clock::time_point now) const {
  const auto it = entries.find(std::string(key));
  if (it == entries.end() || it->second.locked_until <= now) return std::chrono::seconds(0);
  return whole_seconds_up(it->second.locked_until - now);
}

void SignInLimiter::count(Entries& entries, std::string_view key, int limit, Clock::time_point now) {
  auto it = entries.find(std::string(key));
  if (it == entries.end()) {
    if (entries.size() >= limits_.max_entries) make_room(entries, now);
    it = entries.emplace(std::string(key), Entry{0, now, {}}).first;
  }
  Entry& entry = it->second;
  if (entry.locked_until > now) return;  // already locked: the lock runs from its start
  // A window includes its start but not its end. With 900 s, failures 100 s apart reach the tenth
  // at exactly 900 s, which starts a new window and counts as 1.
  if (now - entry.window_start >= limits_.window) entry = Entry{0, now, {}};
  // The failure that reaches the limit becomes the lock: with a limit of 10, the step from 9 to 10
  // sets locked_until. The counter returns to zero, so counting starts afresh once the lock ends.
  if (++entry.failures >= limit) entry = Entry{0, now, now + limits_.lock};
}

void SignInLimiter::make_room(Entries& entries, Clock::time_point now) {
  const auto passed = [this, now](const Entries::value_type& item) {
    return item.second.locked_until <= now && now - item.second.window_start >= limits_.window;
  };
  std::erase_if(entries, passed);
  if (entries.size() < limits_.max_entries) return;
  // Still full: the unlocked entry of the oldest window goes, then the lock that ends first.
  auto chosen = entries.end();
  // One pass keeps the best candidate so far. An unlocked entry beats a locked one whatever their
  // times; between two of a kind, the earlier window start or the earlier lock end wins.
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    const bool locked = it->second.locked_until > now;
    if (chosen == entries.end()) {
      chosen = it;
      continue;
    }
    const bool chosen_locked = chosen->second.locked_until > now;
    if (locked != chosen_locked) {
      if (!locked) chosen = it;
    } else if (locked ? it->second.locked_until < chosen->second.locked_until
                      : it->second.window_start < chosen->second.window_start) {
      chosen = it;
    }
  }
  if (chosen != entries.end()) entries.erase(chosen);
}

}  // namespace serve::accounts
