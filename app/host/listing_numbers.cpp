#include "app/host/listing_numbers.h"

#include <charconv>
#include <cmath>

#include "runtime/values/decimal.h"

namespace app::host {
namespace {

// Puts "," between each group of three digits of `digits` (no sign).
std::string group(std::string_view digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string fixed_text(double value) {
  if (!std::isfinite(value)) return "";
  if (value == 0) return "0";
  // The shortest fixed form that reads back as the same double; 330 characters hold any.
  char buffer[330];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  return std::string(buffer, end);
}

std::string grouped_units(int64_t value) {
  const std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<uint64_t>(value));
  return (value < 0 ? "-" : "") + group(digits);
}

std::string grouped_cents(double value) {
  if (!std::isfinite(value)) return "";
  const std::string plain = runtime::real_to_fixed(value, 2);
  const std::string_view digits(plain);
  const size_t sign = digits.front() == '-' ? 1 : 0;
  const size_t point = digits.find('.');
  std::string text(digits.substr(0, sign));
  text += group(digits.substr(sign, point - sign));
  text += digits.substr(point);
  return text;
}

}  // namespace app::host
