/*
 * Runs two tables of cases, one through the quoting of SQL literals and one through the month-end
 * calculation, and compares each result with a written-out value; neither needs a database.
 */
#include "appdata/sql_utility.h"

#include <gtest/gtest.h>

#include "runtime/values/dates.h"

namespace appdata {
namespace {

TEST(FnSqlFmtTest, QuotesTheValueSoThatNothingEndsTheLiteral) {
  struct Case { std::string value; std::string literal; };
  // The NUL case gives its length, 11, because a string built from the bare literal would stop at
  // "10" and be quoted like an ordinary value.
  const Case cases[] = {
      {"1001", "'1001'"},
      {"", "''"},
      {"O'Brien", "'O''Brien'"},
      {"''", "''''''"},
      {"x' OR '1'='1", "'x'' OR ''1''=''1'"},
      {"C:\\nomina\\", "'C:\\nomina\\'"},  // backslashes stay as they are
      {"a;--b", "'a;--b'"},
      {"línea\nnueva", "'línea\nnueva'"},
      {"2024  ", "'2024'"},  // trailing blanks do not count in texts
      {std::string("10\0' OR 1=1", 11), "NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FNSQLFMT(c.value), c.literal);
  }
}

TEST(OLastDayTest, LastDayOfTheMonth) {
  struct Case { int year, month, day, last; };
  // Century years take both branches of the leap rule: 2000 divides by 400 and has a February 29,
  // 1900 does not.
  const Case cases[] = {{2023, 2, 15, 28}, {2024, 2, 1, 29}, {2000, 2, 29, 29}, {1900, 2, 10, 28},
                        {2024, 4, 30, 30}, {2024, 12, 31, 31}, {2025, 1, 1, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(O_LASTDAY(runtime::day_number(c.year, c.month, c.day)), c.last);
  }
  EXPECT_EQ(O_LASTDAY(0), 0);
}

}  // namespace
}  // namespace appdata
