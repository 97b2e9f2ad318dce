// Decimal: decimal arithmetic for the values the system computes "in decimal".
//
// A Decimal is a decimal floating-point number of 40 significant digits, so sums and
// differences of money (up to 15 digits, with cents) are exact, and a quotient carries at
// least 20 (in fact 40) significant digits. A REAL converted to a Decimal keeps 15
// significant digits, which removes the noise of binary floating point: 0.1 + 0.2 becomes
// 0.3 and 19999.999999999996 becomes 20000. Rounding is half away from zero.
// A Decimal is a plain value; it is safe to copy between threads.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/multiprecision/cpp_dec_float.hpp>

// boost computes every constant of a cpp_dec_float type before main (a static "initializer",
// there for compilers whose function-local statics were not yet thread-safe): for 40 digits
// that includes parsing its table of 255 powers of two, 0.7 million instructions at every
// start of the program. Each constant is a function-local static, made safely on its first use;
// this initializer leaves them to that.
template <>
inline boost::multiprecision::backends::cpp_dec_float<40, int, void>::initializer::initializer() {}

namespace runtime {

class Decimal {
 public:
  static constexpr int kSignificantDigits = 40;  // the initializer above names it

  // Zero.
  Decimal() = default;

  static Decimal from_int(int64_t value);
  // The REAL with 15 significant digits. NaN and infinities give 0 (callers that must
  // refuse them, such as Packed::set, test for them first).
  static Decimal from_real(double value);
  // Plain decimal text: optional blanks, an optional sign, digits with an optional '.'
  // and fraction ("-1234.5", "0.25", "7."). nullopt for anything else.
  static std::optional<Decimal> parse(std::string_view text);

  // The nearest REAL.
  double to_real() const;
  // The whole part, fraction dropped (toward zero); saturates at the limits of int64_t.
  int64_t to_int() const;
  // The multiple of `unit` nearest to this value, half away from zero: round(1) gives
  // whole units, round(0.01) cents. `unit` must be positive.
  Decimal round(const Decimal& unit) const;
  // Plain digits with '.' and no grouping, no exponent, no trailing zeros: "-1234.5", "0".
  std::string to_string() const;
  // The value rounded half away from zero to `places` decimals (0 or more) and written with
  // exactly that many, plain as to_string: to_fixed(2) is "1.01" for 1.005, "-0.13" for -0.125
  // and "0.00" for -0.004 (never "-0.00"). Every text of a number with a fixed count of
  // decimals is made here, so a half rounds the same way on every output. A value with more
  // digits than round leaves a fraction of the unit to (for cents, from 10^36) keeps them all.
  std::string to_fixed(int places) const;

  bool is_zero() const;
  bool is_negative() const;  // false for zero
  Decimal abs() const;

  Decimal operator-() const;
  Decimal& operator+=(const Decimal& other);
  Decimal& operator-=(const Decimal& other);
  Decimal& operator*=(const Decimal& other);
  // Division by zero is a caller's fault: it asserts, and in a release build gives 0.
  Decimal& operator/=(const Decimal& other);

  friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
  friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
  friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }
  friend Decimal operator/(Decimal a, const Decimal& b) { return a /= b; }
  friend bool operator==(const Decimal& a, const Decimal& b) { return a.value_ == b.value_; }
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.value_ < b.value_) return std::strong_ordering::less;
    if (a.value_ > b.value_) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
  }

 private:
  using Value = boost::multiprecision::number<
      boost::multiprecision::cpp_dec_float<kSignificantDigits>, boost::multiprecision::et_off>;
  explicit Decimal(Value value) : value_(std::move(value)) {}
  // The value as `whole` / 10^`places` with few places (0, 2 or 4), when it is one: most values
  // are whole units, cents or rates, and these convert exactly without the general text path.
  struct ShortForm {
    int64_t whole;
    int places;
  };
  std::optional<ShortForm> short_form() const;

  Value value_{0};
};

// The nearest whole unit of a REAL once its 15 significant digits are kept, half away from
// zero: exactly Decimal::from_real(value).round(1), but computed in floating point wherever
// the 15-digit conversion cannot change the answer (it is on every hot path: each stored
// amount and each printed number). nullopt for NaN, infinities and values beyond int64_t.
std::optional<int64_t> round_to_whole(double value);

// A REAL with `places` decimals: exactly Decimal::from_real(value).to_fixed(places), but
// computed in floating point wherever the 15-digit conversion cannot move the value across a
// half of the last place (every amount a listing or progress text shows passes here). NaN and
// infinities give the text of 0.
std::string real_to_fixed(double value, int places);

}  // namespace runtime
