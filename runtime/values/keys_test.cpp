/*
 * Pins both directions of the key conversion: the exact eight characters written, blanks included,
 * and the number read back.
 */
#include "runtime/values/keys.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Keys, DayNumberBecomesLeftAlignedDigits) {
  struct Case { double day; const char* key; };
  // The REAL nearest to 738000.99999999999 is 738001 itself, while 738000.7 keeps its fraction and
  // is cut.
  const Case cases[] = {
      {12345, "12345   "}, {738000, "738000  "}, {0, "0       "}, {99999999, "99999999"},
      {738000.0000000001, "738000  "}, {738000.99999999999, "738001  "}, {738000.7, "738000  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(key_text(c.day).str(), c.key);
  }
  EXPECT_EQ(key_text(int64_t{12345}).str(), "12345   ");
  EXPECT_EQ(key_text(12345.0).str(), "12345   ");
}

TEST(Keys, KeyTextReadsBackAsItsDigits) {
  EXPECT_EQ(key_value("12345   "), 12345.0);
  EXPECT_EQ(key_value("738000  "), 738000.0);
  // A blank between digits does not end the number.
  EXPECT_EQ(key_value(" 7 38 "), 738.0);
  EXPECT_EQ(key_value("        "), 0.0);
  EXPECT_EQ(key_value(key_text(738123.0)), 738123.0);
}

}  // namespace
}  // namespace runtime
