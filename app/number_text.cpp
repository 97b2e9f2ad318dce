#include "app/number_text.h"

#include <charconv>
#include <cmath>

#include "runtime/values/decimal.h"

namespace app {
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
  const std::string plain = runtime::Decimal::from_real(value).to_fixed(2);
  const size_t sign = plain.front() == '-' ? 1 : 0;
  const size_t point = plain.find('.');
  return plain.substr(0, sign) + group(std::string_view(plain).substr(sign, point - sign)) + plain.substr(point);
}

}  // namespace app
