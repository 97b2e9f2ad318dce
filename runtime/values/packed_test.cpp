/*
 * Exercises packed fields through the set overloads for REALs, integers and Decimals, looking at
 * the returned Status and at the value held afterwards. One test covers rounding, the other pushes
 * fields past their limits and confirms that a refusal changes nothing.
 */
#include "runtime/values/packed.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Packed, StoresTheNearestWholeUnitHalfAwayFromZero) {
  struct Case { double real; int64_t stored; };
  const Case cases[] = {
      {2.5, 3},     {-2.5, -3},       {2.49, 2},  {-2.49, -2},         {0.4, 0},
      {-0.4, 0},    {0.1 + 0.2, 0},   {1234.5, 1235}, {19999.999999999996, 20000},
      // 1.005 * 1000 is 1004.9999999999999 in binary; its 15 digits are a half.
      {1.005 * 1000, 1005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.real);
    // A new field starts at zero, so no case can pass on a value left by the one before.
    Packed6 field;
    ASSERT_TRUE(field.set(c.real).is_ok());
    EXPECT_EQ(field.value(), c.stored);
    EXPECT_EQ(field.real(), static_cast<double>(c.stored));
    EXPECT_EQ(field.decimal(), Decimal::from_int(c.stored));
  }
}

TEST(Packed, RefusesWhatDoesNotFitAndKeepsItsValue) {
  Packed6 six;
  ASSERT_TRUE(six.set(int64_t{99'999'999'999}).is_ok());
  EXPECT_EQ(six.value(), 99'999'999'999);
  ASSERT_TRUE(six.set(-99'999'999'999.0).is_ok());
  EXPECT_EQ(six.value(), -99'999'999'999);
  ASSERT_TRUE(six.set(int64_t{7}).is_ok());

  const Status too_big = six.set(int64_t{100'000'000'000});
  EXPECT_FALSE(too_big.is_ok());
  // The message must name both the refused value and the limit of 11 digits.
  EXPECT_NE(too_big.message().find("100000000000"), std::string::npos) << too_big.message();
  EXPECT_NE(too_big.message().find("11"), std::string::npos) << too_big.message();
  EXPECT_FALSE(six.set(-100'000'000'000.0).is_ok());
  // Rounding up makes it too big.
  EXPECT_FALSE(six.set(99'999'999'999.5).is_ok());
  EXPECT_FALSE(six.set(*Decimal::parse("100000000000")).is_ok());
  EXPECT_FALSE(six.set(std::nan("")).is_ok());
  EXPECT_FALSE(six.set(std::numeric_limits<double>::infinity()).is_ok());
  // Finite but beyond int64_t, so this is refused because round_to_whole gives no value, before
  // the digit limit is compared.
  EXPECT_FALSE(six.set(1e300).is_ok());
  EXPECT_EQ(six.value(), 7);

  Packed8 eight;
  ASSERT_TRUE(eight.set(int64_t{999'999'999'999'999}).is_ok());
  EXPECT_FALSE(eight.set(int64_t{1'000'000'000'000'000}).is_ok());
  EXPECT_FALSE(eight.set(INT64_MIN).is_ok());
  EXPECT_EQ(eight.value(), 999'999'999'999'999);
  // Rounding comes before the limit check, so the extra .4 is dropped and the value lands exactly
  // on the lowest one allowed.
  ASSERT_TRUE(eight.set(*Decimal::parse("-999999999999999.4")).is_ok());
  EXPECT_EQ(eight.value(), -999'999'999'999'999);
  eight.clear();
  EXPECT_EQ(eight.value(), 0);
}

}  // namespace
}  // namespace runtime
