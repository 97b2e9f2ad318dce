/*
 * Checks how load_field converts database values into record fields. Small helpers build a Value
 * of one kind each, and the tests load them through field references into local variables, then
 * look at the returned status and at the variable itself. The variables are reused from load to
 * load, so a leftover from an earlier value would show.
 */
#include "appdata/field.h"

#include <gtest/gtest.h>

namespace appdata {
namespace {

using runtime::sql::Value;

Value text(std::string_view t) { return {Value::Kind::kText, 0, 0, t}; }
Value integer(int64_t i) { return {Value::Kind::kInteger, i, 0, ""}; }
Value real(double r) { return {Value::Kind::kReal, 0, r, ""}; }

TEST(LoadFieldTest, TextsAreCutInCharactersAndNullClears) {
  runtime::Cstring<5> code("XXXX");
  FieldRef field = text_field("CODIGO", code);
  // Cstring<5> keeps four characters, so the name is cut to "Peña", which takes five bytes in
  // UTF-8; a cut by bytes would give another text.
  ASSERT_TRUE(load_field(field, text("Peñalosa")).is_ok());
  EXPECT_EQ(code.str(), "Peña");
  ASSERT_TRUE(load_field(field, Value{Value::Kind::kInteger, 2024, 0, "2024"}).is_ok());  // a number in a text column reads as its text
  EXPECT_EQ(code.str(), "2024");
  ASSERT_TRUE(load_field(field, text("ab")).is_ok());  // a shorter text replaces it whole
  EXPECT_EQ(code.str(), "ab");
  ASSERT_TRUE(load_field(field, Value{}).is_ok());
  EXPECT_EQ(code.str(), "");

  // String<4> is filled with blanks to its full width, so the shorter "z" must also blank out the
  // old "b".
  runtime::String<4> padded;
  ASSERT_TRUE(load_field(text_field("P", padded), text("ab")).is_ok());
  EXPECT_EQ(padded.str(), "ab  ");
  ASSERT_TRUE(load_field(text_field("P", padded), text("z")).is_ok());
  EXPECT_EQ(padded.str(), "z   ");
}

TEST(LoadFieldTest, NumbersAndDatesReadOrAreBadData) {
  double amount = 5;
  int32_t days = 5;
  runtime::DayNumber date = 5;
  struct Case { FieldRef field; Value value; bool ok; };
  // The refusals take different paths: "NaN" parses but is not finite, 360.5 is not whole, 1 << 40
  // exceeds 32 bits, and 20240229 is refused as a date because its kind is not text.
  const Case cases[] = {
      {real_field("VALOR", amount), text("1234.50"), true},
      {real_field("VALOR", amount), real(0.25), true},
      {real_field("VALOR", amount), integer(7), true},
      {real_field("VALOR", amount), text("12a"), false},
      {real_field("VALOR", amount), text(""), false},
      {real_field("VALOR", amount), text("NaN"), false},
      {long_field("PLAZO", days), text("360"), true},
      {long_field("PLAZO", days), real(30.0), true},
      {long_field("PLAZO", days), text("360.5"), false},
      {long_field("PLAZO", days), integer(int64_t{1} << 40), false},
      {date_field("FECHA", date), text("2024-02-29"), true},
      {date_field("FECHA", date), text("2024-02-30"), false},
      {date_field("FECHA", date), text("mañana"), false},
      {date_field("FECHA", date), integer(20240229), false},
      // The accepted dates, whose day numbers all have seven digits, end to end.
      {date_field("FECHA", date), text("1000-01-01"), true},
      {date_field("FECHA", date), text("9999-12-31"), true},
      {date_field("FECHA", date), text("0999-12-31"), false},
      {date_field("FECHA", date), text("0001-01-01"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field.name) + " <- " + std::string(c.value.text));
    runtime::Status loaded = load_field(c.field, c.value);
    EXPECT_EQ(loaded.is_ok(), c.ok) << loaded.message();
    if (!c.ok) {
      EXPECT_FALSE(loaded.message().empty());
    }
  }
  ASSERT_TRUE(load_field(real_field("VALOR", amount), text("1234.50")).is_ok());
  EXPECT_DOUBLE_EQ(amount, 1234.5);
  ASSERT_TRUE(load_field(date_field("FECHA", date), text("2024-02-29")).is_ok());
  EXPECT_EQ(date, runtime::day_number(2024, 2, 29));
  // The variable still holds 29 February from the load above, so the zero below proves that a
  // refused value clears the field.
  EXPECT_FALSE(load_field(date_field("FECHA", date), text("2024-02-30")).is_ok());
  EXPECT_EQ(date, 0);  // never the half-read value
}

}  // namespace
}  // namespace appdata
