#include "runtime/values/dates.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Dates, DayOneIsTheFirstOfJanuaryOfYearOne) {
  EXPECT_EQ(day_number(1, 1, 1), 1);
  EXPECT_EQ(ymd_of(1), (Ymd{1, 1, 1}));
  EXPECT_EQ(day_number(1, 12, 31), 365);
  EXPECT_EQ(day_number(2, 1, 1), 366);
}

TEST(Dates, RoundTripAndSixDigitsOverTheAcceptedYears) {
  EXPECT_GE(day_number(275, 1, 1), 100000);
  EXPECT_LE(day_number(2737, 12, 31), 999999);
  for (DayNumber d = day_number(1899, 1, 1); d < day_number(2101, 1, 1); d += 17) {
    const Ymd y = ymd_of(d);
    ASSERT_EQ(day_number(y.year, y.month, y.day), d);
  }
}

TEST(Dates, LeapAndCenturyYears) {
  struct Case { int year; bool leap; };
  for (const Case c : {Case{2024, true}, Case{2023, false}, Case{1900, false}, Case{2000, true},
                       Case{2100, false}, Case{2400, true}}) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(is_leap_year(c.year), c.leap);
    EXPECT_EQ(days_in_month(c.year, 2), c.leap ? 29 : 28);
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
  EXPECT_EQ(ymd_of(day_number(2025, -11, 1)), (Ymd{2024, 1, 1}));
  EXPECT_EQ(ymd_of(day_number(2025, 25, 1)), (Ymd{2027, 1, 1}));
}

TEST(Dates, IsoTextBothWays) {
  EXPECT_EQ(iso_date(day_number(2024, 2, 29)), "2024-02-29");
  EXPECT_EQ(iso_date(0), "");
  EXPECT_EQ(parse_iso_date("2024-02-29"), day_number(2024, 2, 29));
  EXPECT_EQ(parse_iso_date("2024-02-29 00:00:00"), day_number(2024, 2, 29));
  for (std::string_view bad : {"2023-02-29", "2024-13-01", "24-02-01", "2024/02/01", "abcd-ef-gh", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_iso_date(bad).has_value());
  }
}

TEST(Dates, TimeOfDayUnit) {
  EXPECT_EQ(time_of(0, 0, 0), 1);
  EXPECT_EQ(time_of(23, 59, 59, 99), kTicksPerDay);
  const TimeOfDay now = time_of_day();
  EXPECT_GE(now, 1);
  EXPECT_LE(now, kTicksPerDay);
}

}  // namespace
}  // namespace runtime
