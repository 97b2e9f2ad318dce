/*
 * Formats a real as decimal text: 12.0 gives "12", 12.5 gives "12.50", and NaN or an infinity
 * gives "0".
 */
#include "schedule/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "runtime/values/decimal.h"

namespace schedule {

std::string number_text(double value) {
  if (!std::isfinite(value) || value == 0) return "0";
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<int64_t>(value));
  // Decimal settles the cents first, so "%.2f" only prints them and its binary rounding decides
  // nothing.
  const runtime::Decimal cents =
      runtime::Decimal::from_real(value).round(*runtime::Decimal::parse("0.01"));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", cents.to_real());
  return buf;
}

}  // namespace schedule
