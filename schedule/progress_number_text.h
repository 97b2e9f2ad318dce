// The text form of a REAL in the progress texts: a whole number without decimals
// ("24", "-3"), any other value with two decimals as runtime::real_to_fixed writes them
// from the REAL's 15 significant digits ("12.50"; 1.005 is "1.01").
#pragma once

#include <string>

namespace schedule {

std::string number_text(double value);
// Appends number_text(value) to `out`; a whole number without making a text of its own.
void append_number_text(std::string& out, double value);

}  // namespace schedule
