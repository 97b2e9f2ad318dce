// Packed<Digits>: a signed packed-decimal field of whole units with a limit of Digits digits.
//
// The record and list fields of 6 and 8 bytes hold 11 and 15 digits (Packed6, Packed8).
// Storing a value rounds it to the nearest whole unit, half away from zero (a REAL first
// keeps its 15 significant digits, see Decimal). A value that does not fit the digits is
// refused with an error and the field keeps what it held: it is never wrapped or cut.
// A Packed is a plain value; it is not synchronised.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/core/status.h"
#include "runtime/values/decimal.h"

namespace runtime {

// The message of a value that does not fit a packed field of `digits` digits.
std::string packed_overflow_message(const std::string& value, int digits);

template <int Digits>
class Packed {
  static_assert(Digits >= 1 && Digits <= 18, "the whole units must fit an int64_t");

 public:
  static constexpr int kDigits = Digits;
  static constexpr int64_t kMax = [] {
    int64_t max = 1;
    for (int i = 0; i < Digits; ++i) max *= 10;
    return max - 1;
  }();

  // Zero.
  Packed() = default;

  int64_t value() const { return value_; }
  double real() const { return static_cast<double>(value_); }
  Decimal decimal() const { return Decimal::from_int(value_); }

  // Stores `v` rounded to the nearest whole unit; NaN, infinities and values beyond the
  // digits are refused.
  [[nodiscard]] Status set(double v) {
    if (!std::isfinite(v)) return Status::error("El valor no es un número válido para un campo decimal.");
    const std::optional<int64_t> whole = round_to_whole(v);
    if (!whole) return Status::error(packed_overflow_message(Decimal::from_real(v).to_string(), Digits));
    return set(*whole);
  }
  [[nodiscard]] Status set(int64_t v) {
    if (v > kMax || v < -kMax) return Status::error(packed_overflow_message(std::to_string(v), Digits));
    value_ = v;
    return Status::ok();
  }
  [[nodiscard]] Status set(const Decimal& v) {
    const Decimal whole = v.round(Decimal::from_int(1));
    if (whole.abs() > Decimal::from_int(kMax)) {
      return Status::error(packed_overflow_message(whole.to_string(), Digits));
    }
    value_ = whole.to_int();
    return Status::ok();
  }
  // Sets the field to zero (the cleared value).
  void clear() { value_ = 0; }

  friend bool operator==(const Packed& a, const Packed& b) { return a.value_ == b.value_; }

 private:
  int64_t value_ = 0;
};

using Packed6 = Packed<11>;
using Packed8 = Packed<15>;

}  // namespace runtime
