/*
 * Tests Decimal from text or REAL to result, then the two floating-point shortcuts built beside
 * it. The early tests feed tables of inputs through parse or from_real and compare the written
 * digits, so to_string is involved in nearly all of them. Later tests use an independent
 * reference: strtod for conversions to REAL, and the slower Decimal route for round_to_whole and
 * real_to_fixed. Sweeps start from fixed seeds, so a failing value comes back on the next run. No
 * state passes between tests.
 */
#include "runtime/values/decimal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace runtime {
namespace {

// A refused text records a failure and yields zero, so the test runs on. EXPECT is needed here
// because ASSERT cannot be used in a function that returns a value.
Decimal dec(std::string_view text) {
  const auto value = Decimal::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal());
}

TEST(Decimal, RealKeepsFifteenSignificantDigits) {
  struct Case { double real; const char* text; };
  // Values with more than 15 significant digits show the cut: 123456789012345678 keeps
  // 123456789012346 and fills up with zeros. The tiny and huge rows reach Decimal with an exponent
  // and must still print as plain digits.
  const Case cases[] = {
      {0.1 + 0.2, "0.3"},
      {19999.999999999996, "20000"},
      {-19999.999999999996, "-20000"},
      {1234567.891, "1234567.891"},
      {0.1, "0.1"},
      {-0.0, "0"},
      {1e20, "100000000000000000000"},
      {2.5e-7, "0.00000025"},
      {123456789012345678.0, "123456789012346000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Decimal::from_real(c.real).to_string(), c.text);
  }
  EXPECT_EQ(Decimal::from_real(0.1 + 0.2), dec("0.3"));
  EXPECT_EQ(Decimal::from_real(std::nan("")).to_string(), "0");
}

TEST(Decimal, ParseAcceptsPlainNumbersOnly) {
  struct Case { const char* text; const char* value; };  // nullptr: refused
  // Blanks are trimmed only at the ends, so "- 1" fails at the blank after its sign. A sign or a
  // point alone fails for want of a digit, while "7." and ".5" have one.
  const Case cases[] = {
      {"-1234.5", "-1234.5"}, {"  42  ", "42"}, {"+7", "7"},      {"0.250", "0.25"},
      {"7.", "7"},            {".5", "0.5"},    {"-0", "0"},       {"", nullptr},
      {"-", nullptr},         {".", nullptr},   {"1,234", nullptr}, {"1e5", nullptr},
      {"12a", nullptr},       {"1.2.3", nullptr}, {"- 1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = Decimal::parse(c.text);
    ASSERT_EQ(value.has_value(), c.value != nullptr);
    // A refused text has no value to read, so only accepted ones are compared.
    if (value) {
      EXPECT_EQ(value->to_string(), c.value);
    }
  }
}

TEST(Decimal, MoneySumsAreExact) {
  // Fifteen-digit amounts with cents: binary floating point cannot hold these sums exactly.
  const Decimal a = dec("999999999999999.99");
  const Decimal b = dec("0.01");
  EXPECT_EQ((a + b).to_string(), "1000000000000000");
  EXPECT_EQ((a - a).to_string(), "0");
  Decimal sum;
  // A binary sum of a thousand tenths drifts away from 100; the decimal one must equal it exactly.
  for (int i = 0; i < 1000; ++i) sum += dec("0.1");
  EXPECT_EQ(sum, Decimal::from_int(100));
  EXPECT_EQ((dec("123456789012.34") * Decimal::from_int(1000)).to_string(), "123456789012340");
}

TEST(Decimal, DivisionKeepsAtLeastTwentyDigits) {
  EXPECT_EQ((Decimal::from_int(720) / Decimal::from_int(30)).to_string(), "24");
  // Only a prefix is compared, which leaves the rounding of the last digits open: 24 characters
  // hold 23 significant digits here. The small quotient below starts with six zeros after the
  // point, so its 30 characters hold 22.
  EXPECT_EQ((Decimal::from_int(365) / Decimal::from_int(30)).to_string().substr(0, 24), "12.166666666666666666666");
  const std::string third = (Decimal::from_int(1) / Decimal::from_int(3)).to_string();
  EXPECT_EQ(third.substr(0, 22), "0.33333333333333333333");
  const std::string small = (dec("0.000001") / Decimal::from_int(7)).to_string();
  EXPECT_EQ(small.substr(0, 30), "0.0000001428571428571428571428");
}

TEST(Decimal, RoundIsHalfAwayFromZero) {
  struct Case { const char* value; const char* unit; const char* rounded; };
  // A tie shows the rule: 17.5 / 5 is 3.5, both neighbours 15 and 20 are 2.5 away, and the
  // positive value takes the upper one. For -2.5 the floor is already -3, so a negative tie keeps
  // the lower multiple.
  const Case cases[] = {
      {"2.5", "1", "3"},         {"-2.5", "1", "-3"},     {"2.4999", "1", "2"},
      {"-2.4999", "1", "-2"},    {"0.5", "1", "1"},       {"-0.5", "1", "-1"},
      {"-0.4", "1", "0"},        {"0.125", "0.01", "0.13"}, {"-0.125", "0.01", "-0.13"},
      {"0.124", "0.01", "0.12"}, {"1234.005", "0.01", "1234.01"}, {"7", "1", "7"},
      {"17.5", "5", "20"},       {"12.4", "5", "10"},     {"999999999999999.5", "1", "1000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " to " + c.unit);
    EXPECT_EQ(dec(c.value).round(dec(c.unit)).to_string(), c.rounded);
  }
  // A REAL product that lands on a half after the 15-digit conversion rounds away from zero.
  EXPECT_EQ(Decimal::from_real(1.005 * 1000).round(Decimal::from_int(1)).to_string(), "1005");
  EXPECT_EQ(Decimal::from_real(0.1 * 25).round(Decimal::from_int(1)).to_string(), "3");
}

// Two decimals (and any other count) from the exact decimal value, half away from zero: the
// binary nearest of 1.005 and 2.675 lies below the half, and rounding it would give 1.00, 2.67.
TEST(Decimal, FixedDecimalsRoundTheDecimalValueHalfAwayFromZero) {
  struct Case { const char* value; int places; const char* text; };
  // These values come from text, so digits beyond the fifteenth survive: 1000000000000000.005
  // still rounds up on its last digit. Six places lie past the ready-made units, so that unit is
  // built on demand.
  const Case cases[] = {
      {"1.005", 2, "1.01"},     {"-1.005", 2, "-1.01"}, {"0.125", 2, "0.13"},
      {"2.675", 2, "2.68"},     {"1000000000000000.005", 2, "1000000000000000.01"},
      {"0", 2, "0.00"},         {"-0.004", 2, "0.00"},  {"-0.005", 2, "-0.01"},
      {"1234.5", 2, "1234.50"}, {"7", 2, "7.00"},       {"999999999999999.995", 2, "1000000000000000.00"},
      {"2.5", 0, "3"},          {"-2.5", 0, "-3"},      {"0.00005", 4, "0.0001"},
      {"1.5", 6, "1.500000"},   {"0.0000005", 6, "0.000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
    EXPECT_EQ(dec(c.value).to_fixed(c.places), c.text);
  }
  // A REAL comes in with its 15 significant digits, so its decimal value is the one written.
  struct Real { double value; const char* text; };
  const Real reals[] = {{1.005, "1.01"}, {-1.005, "-1.01"}, {2.675, "2.68"}, {0.125, "0.13"},
                        {-0.004, "0.00"}, {50000.05, "50000.05"}, {838400.33333333337, "838400.33"}};
  for (const auto& r : reals) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(Decimal::from_real(r.value).to_fixed(2), r.text);
  }
}

TEST(Decimal, ConversionsToRealAndInt) {
  EXPECT_EQ(dec("0.3").to_real(), 0.3);
  EXPECT_EQ(dec("-1234.5").to_real(), -1234.5);
  EXPECT_EQ(dec("-1234.9").to_int(), -1234);
  EXPECT_EQ(dec("1234.9").to_int(), 1234);
  // Values beyond int64_t saturate instead of wrapping, and the smallest int64_t must come back
  // unchanged.
  EXPECT_EQ(dec("99999999999999999999999").to_int(), INT64_MAX);
  EXPECT_EQ(Decimal::from_int(INT64_MIN).to_int(), INT64_MIN);
}

// Whole units, cents and rates take a short path to their REAL and their text; every value
// must still give the nearest REAL (as the C library reads its digits) and its plain digits.
TEST(Decimal, RealsAndTextsOfShortAndLongValuesAreExact) {
  // The list straddles the limits of the short path. 0.00001 needs five places, so it has no short
  // form. 92233720368547758.07 times 100 is the largest int64_t, which short_form takes for
  // saturation and refuses. 9007199254740993 is 2^53 + 1: it has a short form, but its REAL must
  // be read from the digits.
  const char* cases[] = {"0", "1", "-1", "10.5", "-0.01", "0.0001", "0.00001", "1234567.89", "-98765.4321",
                         "9007199254740991", "9007199254740993", "-9007199254740993", "123456789012.34",
                         "92233720368547758.07", "9223372036854775807", "-9223372036854775808",
                         "9223372036854775808", "12345678901234567890123.5", "0.1234567890123456789",
                         "1e0", "2.675", "0.30000000000000000001", "4503599627370496.5"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value) continue;  // "1e0" is no plain number
    EXPECT_EQ(value->to_real(), std::strtod(text, nullptr));
    EXPECT_EQ(Decimal::parse(value->to_string()), value);
    EXPECT_EQ(value->to_string().find_first_of("e+"), std::string::npos);
  }
  EXPECT_EQ(dec("-0.0100").to_string(), "-0.01");
  EXPECT_EQ(dec("1050.00").to_string(), "1050");
  EXPECT_EQ(dec("-9223372036854775808").to_string(), "-9223372036854775808");
  // A sweep of amounts with up to six places against the digits' own REAL.
  uint64_t state = 777;
  for (int i = 0; i < 5000; ++i) {
    // Unsigned arithmetic wraps modulo 2^64, which the generator relies on.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 52 bits, so the cast cannot turn negative and the result runs from
    // -50000000000000 to 49999999999999.
    const auto whole = static_cast<int64_t>(state >> 12) % 100000000000000 - 50000000000000;
    const int places = static_cast<int>((state >> 8) % 7);
    std::string text = std::to_string(whole < 0 ? -whole : whole);
    if (places > 0) {
      // Zeros are added until one digit stands before the point: 5 with three places becomes
      // "0005", then "0.005". The sign goes in last, so that it is not counted as a digit.
      if (text.size() <= static_cast<size_t>(places)) text.insert(0, static_cast<size_t>(places) + 1 - text.size(), '0');
      text.insert(text.size() - static_cast<size_t>(places), ".");
    }
    if (whole < 0) text.insert(0, "-");
    ASSERT_EQ(dec(text).to_real(), std::strtod(text.c_str(), nullptr)) << text;
  }
}

TEST(Decimal, OrderingAndSign) {
  EXPECT_LT(dec("-1"), dec("0.5"));
  // The nearest REAL of the right-hand value is 10, so this holds only if the comparison uses the
  // decimal digits.
  EXPECT_GT(dec("10"), dec("9.999999999999999999"));
  EXPECT_EQ(dec("1.50"), dec("1.5"));
  EXPECT_EQ((-dec("2")).to_string(), "-2");
  // Negating zero must not print "-0".
  EXPECT_EQ((-Decimal()).to_string(), "0");
  EXPECT_TRUE(dec("-3").is_negative());
  EXPECT_FALSE(Decimal().is_negative());
  EXPECT_EQ(dec("-3").abs(), dec("3"));
}

}  // namespace
}  // namespace runtime

namespace runtime {
namespace {

TEST(Decimal, FastWholeRoundingAgreesWithTheDecimalPath) {
  // Several values sit just beside a half. 0.49999999999999994 becomes 0.5 at 15 digits and so
  // rounds to 1, where plain floating point would give 0. 4503599627370497 lies above 2^52 and
  // gives 4503599627370500, because the 15-digit cut applies to whole numbers too.
  const double cases[] = {0.5,      -0.5,   2.5,      -2.5,        0.49999999999999994, 1.4999999999999998,
                          19999.999999999996, 0.1 + 0.2, 1234567.5, 99999999999.5, 3.0000000000000004,
                          -7.5000000000000009, 1e15 + 0.5, 4503599627370497.0, 1e18, 12345.4999999999};
  for (const double v : cases) {
    SCOPED_TRACE(v);
    ASSERT_EQ(round_to_whole(v), Decimal::from_real(v).round(Decimal::from_int(1)).to_int());
  }
  // A deterministic sweep over amounts with fractions.
  uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Amounts run from -1000000 to 999999.999 in thousandths, so exact halves turn up among them.
    const double v = static_cast<double>(static_cast<int64_t>(state >> 20) % 2000000000) / 1000.0 - 1e6;
    ASSERT_EQ(round_to_whole(v), Decimal::from_real(v).round(Decimal::from_int(1)).to_int()) << v;
  }
  EXPECT_FALSE(round_to_whole(std::nan("")).has_value());
  EXPECT_FALSE(round_to_whole(1e300).has_value());
}

TEST(Decimal, FastFixedDecimalsAgreeWithTheDecimalPath) {
  const double cases[] = {1.005,      -1.005,   2.675,    0.125,    -0.125, 0.004,  -0.004, 0.005,
                          1e13 + 0.005, 45035996273.705, 1e15 + 0.5, 1e18, 1e-300, 838400.33333333337,
                          19999.999999999996, 0.1 + 0.2, 99.995, -99.995, 1.0000000000000002, 0};
  for (const double v : cases) {
    // Five places exceed the table of scales in real_to_fixed, so that round covers its fallback
    // to Decimal.
    for (int places = 0; places <= 5; ++places) {
      SCOPED_TRACE(std::to_string(v) + " to " + std::to_string(places));
      ASSERT_EQ(real_to_fixed(v, places), Decimal::from_real(v).to_fixed(places));
    }
  }
  EXPECT_EQ(real_to_fixed(1.005, 2), "1.01");
  // -0.004 is 0.4 of a cent and rounds to zero units, which drops the sign.
  EXPECT_EQ(real_to_fixed(-0.004, 2), "0.00");
  EXPECT_EQ(real_to_fixed(std::nan(""), 2), "0.00");
  // A deterministic sweep over amounts with cents and with noise below them.
  uint64_t state = 54321;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double cents = static_cast<double>(static_cast<int64_t>(state >> 20) % 2000000000) - 1e9;
    // Steps of a thousandth put about every tenth value on a half cent. The added 1e-9 shifts a
    // third of them by 1e-7 of a cent: enough for the floating-point path below about 10^7 cents,
    // while larger ties still go to Decimal.
    const double v = cents / 1000.0 + (i % 3 == 0 ? 1e-9 : 0);
    ASSERT_EQ(real_to_fixed(v, 2), Decimal::from_real(v).to_fixed(2)) << v;
  }
}

}  // namespace
}  // namespace runtime
