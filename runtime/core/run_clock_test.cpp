#include "runtime/core/run_clock.h"

#include <thread>

#include "runtime/core/worker_thread.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace runtime {
namespace {

TEST(RunClock, SourceDateEpochValues) {
  struct Case {
    const char* value;
    bool valid;
    std::optional<int64_t> seconds;  // nullopt: no moment (the clock is read)
  };
  // Null and empty text are valid but give no moment. Whole seconds are accepted up to
  // 253402300799, and one more is refused, as are a minus sign, a fraction, a space on either side
  // and a number too large for int64_t.
  const Case cases[] = {
      {nullptr, true, std::nullopt},  {"", true, std::nullopt},           {"0", true, 0},
      {"1735689600", true, 1735689600}, {"253402300799", true, 253402300799},
      {"253402300800", false, {}},    {"-1", false, {}},                  {"12.5", false, {}},
      {" 12", false, {}},             {"12 ", false, {}},                 {"abc", false, {}},
      {"99999999999999999999", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "(null)" : c.value);
    Result<std::optional<RunMoment>> moment = moment_from_source_date_epoch(c.value);
    ASSERT_EQ(moment.is_ok(), c.valid) << moment.message();
    if (!c.valid) {
      EXPECT_NE(moment.message().find("SOURCE_DATE_EPOCH"), std::string::npos);
      continue;
    }
    // An ASSERT, so that an empty optional ends the test before the lines below dereference it.
    ASSERT_EQ(moment->has_value(), c.seconds.has_value());
    if (c.seconds) {
      EXPECT_EQ((*moment)->seconds, *c.seconds);
      EXPECT_EQ((*moment)->hundredths, 0);
      EXPECT_TRUE((*moment)->utc);
    }
  }
}

TEST(RunClock, AFixedMomentIsToldInUtcWhateverTheTimeZone) {
  setenv("TZ", "America/Bogota", 1);
  // Makes the C library take up the new TZ before any local time is worked out.
  tzset();
  RunMoment moment = **moment_from_source_date_epoch("1735732800");  // 2025-01-01 12:00:00 UTC
  const std::tm utc = moment.parts();
  EXPECT_EQ(utc.tm_year + 1900, 2025);
  EXPECT_EQ(utc.tm_mon + 1, 1);
  EXPECT_EQ(utc.tm_mday, 1);
  EXPECT_EQ(utc.tm_hour, 12);
  EXPECT_EQ(moment.iso_utc(), "2025-01-01T12:00:00Z");
  // 12:00 UTC less five hours is 7:00 local. Only parts() follows the flag; iso_utc() gives the
  // same text either way.
  moment.utc = false;  // the system clock's reading is told in local time (Bogotá, UTC-5)
  EXPECT_EQ(moment.parts().tm_hour, 7);
  EXPECT_EQ(moment.iso_utc(), "2025-01-01T12:00:00Z");
  unsetenv("TZ");
  tzset();
}

TEST(RunClock, OneReadingPerProcess) {
  const RunMoment& first = run_moment();
  const RunMoment& again = run_moment();
  // Compares addresses, so a second reading that happened to hold equal values would still fail.
  EXPECT_EQ(&first, &again);
  EXPECT_GE(first.hundredths, 0);
  EXPECT_LE(first.hundredths, 99);
}

// A service's request carries its own moment, and so do the threads its run starts (the
// document's drawing, the workbook); the process's moment is untouched.
TEST(RunClock, AScopedMomentIsTheThreadsAndItsWorkersWhileItLives) {
  const RunMoment process = run_moment();
  RunMoment own;
  own.seconds = 1735732800;
  own.utc = true;
  {
    const MomentScope scope(own);
    EXPECT_EQ(run_moment().seconds, own.seconds);
    EXPECT_EQ(start_worker_thread([] { return run_moment().seconds; }).get(), own.seconds);
    // Another thread without a scope of its own has the process's.
    std::thread other([&process] { EXPECT_EQ(run_moment().seconds, process.seconds); });
    other.join();
  }
  EXPECT_EQ(run_moment().seconds, process.seconds);
  EXPECT_FALSE(scoped_moment().has_value());
}

}  // namespace
}  // namespace runtime
