/*
 * Rounds an amount through a 64-bit integer, keeping the input when no integer results.
 */
#include "form/report_variables.h"

#include "runtime/values/decimal.h"

namespace form {

double whole_units(double value) {
  const std::optional<int64_t> whole = runtime::round_to_whole(value);
  return whole ? static_cast<double>(*whole) : value;
}

}  // namespace form
