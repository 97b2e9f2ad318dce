// Conversions between day numbers and the 8-character key texts of the in-memory lists.
//
// A key text holds a day number as its decimal digits, left-aligned and filled with blanks
// ("2460677 "), so that lists ordered by the text are ordered by date as long as every day
// number has the same count of digits. Pure functions.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/values/text.h"

namespace runtime {

// The key text of a day number: its digits without sign or leading zeros, left-aligned,
// blank-filled. A day number is never negative and has at most 8 digits (asserted); a
// release build writes the digits of the magnitude, cut to 8.
String<8> key_text(int64_t day);
// The same for a day number held in a REAL: the fraction is dropped (after the REAL is
// brought to 15 significant digits, so 2460677.99999999999 is 2460678).
String<8> key_text(double day);
// The number that a key text holds: its digits, blanks and any other character ignored;
// 0 for a blank key.
double key_value(std::string_view key);

}  // namespace runtime
