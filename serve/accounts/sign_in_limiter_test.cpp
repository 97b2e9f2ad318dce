#include "serve/accounts/sign_in_limiter.h"

#include <gtest/gtest.h>

#include <string>

namespace serve::accounts {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

const Clock::time_point kStart{hours(1000)};
const SignInLimits kLimits{10, 30, minutes(15), minutes(15), 1000};

TEST(SignInLimiter, TenWrongPasswordsLockTheAccountForAWhile) {
  SignInLimiter limiter(kLimits);
  for (int i = 0; i < 9; ++i) limiter.failed("ana", "10.0.0.1", kStart + seconds(i));
  EXPECT_EQ(limiter.locked_for("ana", "10.0.0.1", kStart + seconds(9)), seconds(0));
  limiter.failed("ana", "10.0.0.1", kStart + seconds(9));
  // Locked for 15 minutes from the tenth failure, from any address, Retry-After rounded up.
  EXPECT_EQ(limiter.locked_for("ana", "10.0.0.2", kStart + seconds(9)), minutes(15));
  EXPECT_EQ(limiter.locked_for("ana", "10.0.0.2", kStart + seconds(9) + std::chrono::milliseconds(1500)),
            minutes(15) - seconds(1));
  EXPECT_EQ(limiter.locked_for("ana", "", kStart + seconds(9) + minutes(15) - seconds(1)), seconds(1));
  EXPECT_EQ(limiter.locked_for("ana", "", kStart + seconds(9) + minutes(15)), seconds(0));
  // Another account from the same address is not locked (9 of its 30 remain).
  EXPECT_EQ(limiter.locked_for("luis", "10.0.0.1", kStart + seconds(10)), seconds(0));
  // Failures under a lock do not lengthen it; a right password does not lift it.
  limiter.failed("ana", "10.0.0.1", kStart + minutes(5));
  limiter.succeeded("ana", kStart + minutes(5));
  EXPECT_EQ(limiter.locked_for("ana", "", kStart + minutes(10)), minutes(5) + seconds(9));
}

TEST(SignInLimiter, FailuresCountWithinTheirWindowAndSuccessClearsThem) {
  struct Case {
    const char* what;
    int failures;
    seconds spacing;
    bool success_after_five;
    bool locked;
  };
  const Case cases[] = {
      {"ten quickly", 10, seconds(1), false, true},
      {"ten over more than the window", 10, seconds(100), false, false},  // 900 s from the first
      {"ten within the window", 10, seconds(99), false, true},            // 891 s
      {"nine", 9, seconds(1), false, false},
      {"ten with a success between", 10, seconds(1), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignInLimiter limiter(kLimits);
    Clock::time_point at = kStart;
    for (int i = 0; i < c.failures; ++i, at += c.spacing) {
      if (i == 5 && c.success_after_five) limiter.succeeded("ana", at);
      limiter.failed("ana", "10.0.0.1", at);
    }
    EXPECT_EQ(limiter.locked_for("ana", "10.0.0.9", at) > seconds(0), c.locked);
  }
}

TEST(SignInLimiter, OneAddressTryingManyAccountsIsLocked) {
  SignInLimiter limiter(kLimits);
  for (int i = 0; i < 30; ++i) {
    limiter.failed("cuenta" + std::to_string(i), "10.0.0.1", kStart);
    limiter.succeeded("otra", kStart);  // a valid account's sign-in does not clear the address
  }
  EXPECT_EQ(limiter.locked_for("nueva", "10.0.0.1", kStart), minutes(15));
  EXPECT_EQ(limiter.locked_for("nueva", "10.0.0.2", kStart), seconds(0));
}

TEST(SignInLimiter, MemoryIsBoundedAndLocksAreKeptLongest) {
  SignInLimiter limiter(SignInLimits{2, 1000, minutes(15), minutes(15), 10});
  limiter.failed("ana", "a", kStart);
  limiter.failed("ana", "a", kStart);  // locked
  for (int i = 0; i < 100; ++i) limiter.failed("relleno" + std::to_string(i), "a", kStart + seconds(1));
  EXPECT_GT(limiter.locked_for("ana", "b", kStart + seconds(2)), seconds(0));
  // Passed entries make room: a new account counts from zero.
  limiter.failed("luis", "c", kStart + hours(1));
  EXPECT_EQ(limiter.locked_for("luis", "c", kStart + hours(1)), seconds(0));
  limiter.failed("luis", "c", kStart + hours(1));
  EXPECT_GT(limiter.locked_for("luis", "c", kStart + hours(1)), seconds(0));
}

}  // namespace
}  // namespace serve::accounts
