/*
 * Checks the calendar arithmetic in both directions, from civil date to day number and back,
 * against fixed Julian Day Numbers and at the edges of the accepted range. The fixed values anchor
 * the origin, which a round trip alone would not notice if both directions shifted together. Later
 * tests build their expected values with day_number, so a failure there may start in the
 * arithmetic rather than in the parsing or formatting. Only the time-of-day test reads the run's
 * moment.
 */
#include "runtime/values/dates.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Dates, DayNumbersAreJulianDayNumbers) {
  // Known Julian Day Numbers: J2000, the Unix epoch, the Gregorian reform (15 October 1582).
  EXPECT_EQ(day_number(2000, 1, 1), 2451545);
  EXPECT_EQ(day_number(1970, 1, 1), 2440588);
  EXPECT_EQ(day_number(1582, 10, 15), 2299161);
  EXPECT_EQ(ymd_of(2451545), (Ymd{2000, 1, 1}));
  EXPECT_EQ(day_number(1, 1, 1), 1721426);
}

TEST(Dates, EveryAcceptedDateHasASevenDigitDayNumber) {
  EXPECT_EQ(day_number(1000, 1, 1), kFirstAcceptedDay);
  EXPECT_EQ(day_number(9999, 12, 31), kLastAcceptedDay);
  EXPECT_GE(kFirstAcceptedDay, 1000000);
  EXPECT_LE(kLastAcceptedDay, 9999999);
  EXPECT_TRUE(is_accepted_day(kFirstAcceptedDay));
  EXPECT_TRUE(is_accepted_day(kLastAcceptedDay));
  EXPECT_FALSE(is_accepted_day(kFirstAcceptedDay - 1));
  EXPECT_FALSE(is_accepted_day(kLastAcceptedDay + 1));
  EXPECT_FALSE(is_accepted_day(0));
  // Across the whole range, and past where six digits ended (27 Nov 2738).
  for (DayNumber d = kFirstAcceptedDay; d <= kLastAcceptedDay; d += 13) {
    const Ymd y = ymd_of(d);
    // Steps of 13 days end on 9999-12-30, one short of the last accepted day, which is compared
    // directly above. ASSERT stops at the first mismatch instead of reporting up to 252,861 of
    // them.
    ASSERT_EQ(day_number(y.year, y.month, y.day), d);
  }
  EXPECT_EQ(day_number(2738, 11, 28) - day_number(2738, 11, 27), 1);
}

TEST(Dates, LeapAndCenturyYears) {
  struct Case { int year; bool leap; };
  for (const Case c : {Case{2024, true}, Case{2023, false}, Case{1900, false}, Case{2000, true},
                       Case{2100, false}, Case{2400, true}}) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(is_leap_year(c.year), c.leap);
    EXPECT_EQ(days_in_month(c.year, 2), c.leap ? 29 : 28);
    // Counts February through the day arithmetic, which does not use days_in_month, so the two
    // leap rules must agree.
    EXPECT_EQ(day_number(c.year, 3, 1) - day_number(c.year, 2, 1), c.leap ? 29 : 28);
  }
}

TEST(Dates, DaysAndMonthsPastTheirRangeRollOver) {
  // The day before the first of the next month, December included.
  EXPECT_EQ(ymd_of(day_number(2025, 13, 1) - 1), (Ymd{2025, 12, 31}));
  EXPECT_EQ(ymd_of(day_number(2025, 13, 0)), (Ymd{2025, 12, 31}));
  EXPECT_EQ(ymd_of(day_number(2024, 2, 30)), (Ymd{2024, 3, 1}));
  EXPECT_EQ(ymd_of(day_number(2023, 2, 30)), (Ymd{2023, 3, 2}));
  EXPECT_EQ(ymd_of(day_number(2025, 0, 1)), (Ymd{2024, 12, 1}));
  // Month -11 is twelve months before January 2025: counted from zero it is -12, which carries one
  // year back and leaves January.
  EXPECT_EQ(ymd_of(day_number(2025, -11, 1)), (Ymd{2024, 1, 1}));
  EXPECT_EQ(ymd_of(day_number(2025, 25, 1)), (Ymd{2027, 1, 1}));
}

TEST(Dates, IsoTextBothWays) {
  EXPECT_EQ(iso_date(day_number(2024, 2, 29)), "2024-02-29");
  EXPECT_EQ(iso_date(0), "");
  EXPECT_EQ(parse_iso_date("2024-02-29"), day_number(2024, 2, 29));
  EXPECT_EQ(parse_iso_date("1000-01-01"), day_number(1000, 1, 1));
  EXPECT_EQ(parse_iso_date("9999-12-31"), day_number(9999, 12, 31));
  // Parsing takes years below 1000 too; the accepted range is a separate question, answered by
  // is_accepted_day.
  EXPECT_EQ(parse_iso_date("0987-10-09"), day_number(987, 10, 9));
  for (std::string_view midnight : {"2024-02-29 00:00:00", "2024-02-29T00:00", "2024-02-29 00:00:00.000"}) {
    EXPECT_EQ(parse_iso_date(midnight), day_number(2024, 2, 29)) << midnight;
  }
  // An era, another time or a time zone makes it something else than the date it starts with.
  for (std::string_view bad : {"2023-02-29", "2024-13-01", "24-02-01", "2024/02/01", "abcd-ef-gh", "",
                               "2024-01-15 BC", "2024-01-15 00:00:00 BC", "2024-01-15 10:30:00", "2024-01-15T23:59",
                               "2024-01-15 00:00:00+05", "2024-01-15 00:00:00.", "2024-01-15x", "12024-01-15",
                               "2024-01-15 ", "2024-0+-15", "2024-01-1 ", " 024-01-15", "2024-00-10", "2024-01-00", "0000-01-01"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_iso_date(bad).has_value());
  }
}

TEST(Dates, TimeOfDayUnit) {
  EXPECT_EQ(time_of(0, 0, 0), 1);
  // 86,399 seconds give 8,639,900 ticks; 99 hundredths and the offset of one make 8,640,000.
  EXPECT_EQ(time_of(23, 59, 59, 99), kTicksPerDay);
  const TimeOfDay now = time_of_day();
  EXPECT_GE(now, 1);
  EXPECT_LE(now, kTicksPerDay);
}

}  // namespace
}  // namespace runtime
