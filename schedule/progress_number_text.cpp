/*
 * Turns a double into text, choosing between plain integer digits and two fixed decimals.
 */
#include "schedule/progress_number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "runtime/values/decimal.h"

namespace schedule {

std::string number_text(double value) {
  std::string text;
  append_number_text(text, value);
  return text;
}

// NaN, infinities and negative zero all append "0".
void append_number_text(std::string& out, double value) {
  if (!std::isfinite(value) || value == 0) {
    out += '0';
    return;
  }
  // The bound keeps the cast within int64_t; 1e15 itself falls through and ends in ".00".
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value));
    out.append(digits, end);
    return;
  }
  out += runtime::real_to_fixed(value, 2);
}

}  // namespace schedule
