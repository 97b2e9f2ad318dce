#include "runtime/values/decimal.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "runtime/values/text.h"

namespace runtime {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Decimal Decimal::from_int(int64_t value) { return Decimal(Value(value)); }

Decimal Decimal::from_real(double value) {
  if (!std::isfinite(value)) return Decimal();
  // "%.15g" is the REAL to 15 significant digits, rounded by the C library exactly.
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  Decimal result{Value(text)};
  if (result.is_zero()) return Decimal();  // no negative zero
  return result;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  text = trim(text);
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  Decimal result{Value(std::string(text))};
  if (result.is_zero()) return Decimal();
  return result;
}

std::optional<Decimal::ShortForm> Decimal::short_form() const {
  // A scaled value is whole when its whole part, read back, is the value itself; a whole part
  // beyond int64_t saturates and never reads back equal.
  static const Value kScales[] = {Value(1), Value(100), Value(10000)};
  for (int i = 0; i < 3; ++i) {
    const Value scaled = i == 0 ? value_ : value_ * kScales[i];
    const long long whole = scaled.backend().extract_signed_long_long();
    if (whole != std::numeric_limits<long long>::max() && whole != std::numeric_limits<long long>::min() &&
        Value(whole) == scaled) {
      return ShortForm{whole, 2 * i};
    }
  }
  return std::nullopt;
}

double Decimal::to_real() const {
  // A whole number below 2^53 and a power of ten up to 10^22 are exact REALs, so one division
  // gives the nearest REAL of their quotient, as reading the digits would.
  if (const std::optional<ShortForm> short_value = short_form();
      short_value && std::abs(short_value->whole) < (int64_t{1} << 53)) {
    static constexpr double kPowers[] = {1, 100, 10000};
    return static_cast<double>(short_value->whole) / kPowers[short_value->places / 2];
  }
  const std::string text = to_string();
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    return is_negative() ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
  }
  assert(error == std::errc() && end == text.data() + text.size());
  return value;
}

int64_t Decimal::to_int() const {
  const Value whole = boost::multiprecision::trunc(value_);
  if (whole >= Value(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  if (whole <= Value(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
  const std::string text = Decimal(whole).to_string();
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  assert(error == std::errc() && end == text.data() + text.size());
  (void)end;
  (void)error;
  return value;
}

Decimal Decimal::round(const Decimal& unit) const {
  assert(unit.value_ > 0);
  if (unit.value_ <= 0) return *this;
  // Beyond the digits a Decimal holds there is no fraction of the unit left to round.
  static const Value kNoFraction = boost::multiprecision::pow(Value(10), kSignificantDigits - 2);
  if (boost::multiprecision::abs(value_) >= kNoFraction * unit.value_) return *this;

  // The quotient only picks the two neighbouring multiples; the choice between them is made
  // with exact products and differences, so a division that lands just below a half
  // (12.4999... for 0.125 / 0.01) cannot round the wrong way.
  Value low = boost::multiprecision::floor(value_ / unit.value_);
  if (low * unit.value_ > value_) low -= 1;
  if ((low + 1) * unit.value_ <= value_) low += 1;
  const Value below = value_ - low * unit.value_;
  const Value above = (low + 1) * unit.value_ - value_;
  Value chosen = low;
  if (above < below || (above == below && value_ > 0)) chosen = low + 1;
  Decimal result{chosen * unit.value_};
  if (result.is_zero()) return Decimal();
  return result;
}

std::string Decimal::to_string() const {
  if (is_zero()) return "0";
  if (const std::optional<ShortForm> short_value = short_form()) {
    const bool negative = short_value->whole < 0;
    // The magnitude's digits, as unsigned so that the smallest int64_t has one too.
    const uint64_t magnitude =
        negative ? uint64_t{0} - static_cast<uint64_t>(short_value->whole) : static_cast<uint64_t>(short_value->whole);
    std::string digits = std::to_string(magnitude);
    const auto places = static_cast<size_t>(short_value->places);
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    std::string text = negative ? "-" : "";
    text += digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text;
  }
  // Scientific text "-d.ddd...e+XX" with every digit the Decimal holds, laid out plainly.
  const std::string scientific = value_.str(kSignificantDigits, std::ios_base::scientific);
  const size_t e = scientific.find('e');
  assert(e != std::string::npos);
  int exponent = 0;
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), scientific.data() + scientific.size(),
                  exponent);
  std::string digits;
  for (size_t i = 0; i < e; ++i) {
    if (is_digit(scientific[i])) digits += scientific[i];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = is_negative() ? "-" : "";
  const long integer_digits = static_cast<long>(exponent) + 1;
  const long count = static_cast<long>(digits.size());
  if (integer_digits <= 0) {
    text += "0.";
    text.append(static_cast<size_t>(-integer_digits), '0');
    text += digits;
  } else if (integer_digits >= count) {
    text += digits;
    text.append(static_cast<size_t>(integer_digits - count), '0');
  } else {
    text += digits.substr(0, static_cast<size_t>(integer_digits));
    text += '.';
    text += digits.substr(static_cast<size_t>(integer_digits));
  }
  return text;
}

std::string Decimal::to_fixed(int places) const {
  assert(places >= 0);
  if (places < 0) places = 0;
  // The last place of `places` decimals: 1, 0.1, 0.01 ...; the few that outputs use are made once.
  static const Decimal kUnits[] = {from_int(1), *parse("0.1"), *parse("0.01"), *parse("0.001"), *parse("0.0001")};
  const Decimal unit = places < static_cast<int>(std::size(kUnits))
                           ? kUnits[places]
                           : *parse("0." + std::string(static_cast<size_t>(places - 1), '0') + "1");
  std::string text = round(unit).to_string();
  if (places == 0) return text;
  const size_t point = text.find('.');
  const size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
  if (point == std::string::npos) text += '.';
  if (decimals < static_cast<size_t>(places)) text.append(static_cast<size_t>(places) - decimals, '0');
  return text;
}

bool Decimal::is_zero() const { return value_.is_zero(); }
bool Decimal::is_negative() const { return value_ < 0; }
Decimal Decimal::abs() const { return Decimal(boost::multiprecision::abs(value_)); }

Decimal Decimal::operator-() const {
  if (is_zero()) return Decimal();
  return Decimal(-value_);
}

Decimal& Decimal::operator+=(const Decimal& other) {
  value_ += other.value_;
  return *this;
}

Decimal& Decimal::operator-=(const Decimal& other) {
  value_ -= other.value_;
  return *this;
}

Decimal& Decimal::operator*=(const Decimal& other) {
  value_ *= other.value_;
  return *this;
}

Decimal& Decimal::operator/=(const Decimal& other) {
  assert(!other.is_zero() && "division of a Decimal by zero");
  if (other.is_zero()) {
    value_ = 0;
    return *this;
  }
  value_ /= other.value_;
  return *this;
}

std::optional<int64_t> round_to_whole(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double magnitude = std::fabs(value);
  if (magnitude < 4503599627370496.0) {  // 2^52: the fraction is exact
    const double whole = std::trunc(magnitude);
    const double fraction = magnitude - whole;
    // Keeping 15 significant digits moves the value by less than magnitude * 5e-15, so only
    // a fraction that close to one half needs the exact decimal decision.
    if (std::fabs(fraction - 0.5) > magnitude * 1e-14) {
      const auto units = static_cast<int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
      return value < 0 ? -units : units;
    }
  }
  const Decimal rounded = Decimal::from_real(value).round(Decimal::from_int(1));
  if (rounded.abs() > Decimal::from_int(std::numeric_limits<int64_t>::max())) return std::nullopt;
  return rounded.to_int();
}

std::string real_to_fixed(double value, int places) {
  static constexpr double kScales[] = {1, 10, 100, 1000, 10000};
  if (std::isfinite(value) && places >= 0 && places < static_cast<int>(std::size(kScales))) {
    const double scaled = std::fabs(value) * kScales[places];
    if (scaled < 4503599627370496.0) {  // 2^52: the fraction is exact
      const double whole = std::trunc(scaled);
      const double fraction = scaled - whole;
      // Keeping 15 significant digits and the scaling move the value by less than
      // scaled * 6e-15, so only a fraction that close to one half needs the decimal decision.
      if (std::fabs(fraction - 0.5) > scaled * 1e-14) {
        uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
        const bool negative = value < 0 && units != 0;  // never "-0.00"
        // Written from the last digit back into a buffer that holds any of them.
        char text[32];
        char* start = text + sizeof text;
        for (int i = 0; i < places; ++i, units /= 10) *--start = static_cast<char>('0' + units % 10);
        if (places > 0) *--start = '.';
        do {
          *--start = static_cast<char>('0' + units % 10);
          units /= 10;
        } while (units > 0);
        if (negative) *--start = '-';
        return std::string(start, text + sizeof text);
      }
    }
  }
  return Decimal::from_real(value).to_fixed(places);
}

}  // namespace runtime
