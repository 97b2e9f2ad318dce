/*
 * Writes day numbers as the digits of an eight-character key and reads such keys back; the REAL
 * overload drops the fraction and leaves the writing to the integer one.
 */
#include "runtime/values/keys.h"

#include <charconv>
#include <cmath>

#include <cassert>
#include <string>

#include "runtime/values/decimal.h"

namespace runtime {

String<8> key_text(int64_t day) {
  assert(day >= 0 && day <= 99'999'999 && "a day number key has at most 8 digits");
  // Subtracting from an unsigned zero also gives the magnitude of INT64_MIN, where negating the
  // signed value would overflow.
  const uint64_t magnitude = day < 0 ? 0 - static_cast<uint64_t>(day) : static_cast<uint64_t>(day);
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
  return String<8>(std::string_view(digits, static_cast<size_t>(end - digits)));
}

String<8> key_text(double day) {
  // Day numbers are whole: only a REAL with a fraction needs its 15 digits kept first.
  if (day == std::trunc(day) && std::fabs(day) < 1e15) return key_text(static_cast<int64_t>(day));
  return key_text(Decimal::from_real(day).to_int());
}

double key_value(std::string_view key) {
  double value = 0;
  for (const char c : key) {
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace runtime
