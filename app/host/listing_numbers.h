// Numbers as `voska`'s listings print them: plain fixed notation for programs, grouped
// thousands for people. Never an exponent ("8e+05"), never a "#" fill, never cut.
#pragma once

#include <cstdint>
#include <string>

namespace app::host {

// `value` in plain fixed notation with as many decimals as it needs to read back exactly
// ("920000", "0.5", "838400.33333333337"); "-0" is "0". NaN and infinities, which no amount
// holds, give "".
std::string fixed_text(double value);

// Whole units with "," between thousands: "-1,234,567".
std::string grouped_units(int64_t value);

// `value` with two decimals, "," between thousands: "1,234.50". Rounded as the form's pictures
// round (runtime::real_to_fixed, on the REAL's 15 significant digits): 1.005 is "1.01".
std::string grouped_cents(double value);

}  // namespace app::host
