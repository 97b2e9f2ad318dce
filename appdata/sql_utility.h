// The SQL utility module: SQL literals for composed statements, and the last day of a month.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace appdata {

// The SQL literal of `value` without its trailing blanks (texts compare ignoring them), to be written after "=" or ">=" in a WHERE clause: the text in
// single quotes with each quote doubled. Both engines read it as exactly `value` (PostgreSQL
// sessions keep standard-conforming strings, so a backslash is an ordinary character), and no
// value can end the literal early. A value with a NUL, which no stored text can equal, gives
// NULL, which compares equal to nothing.
std::string FNSQLFMT(std::string_view value);

// The number (28 to 31) of the last day of the month of the date `day` (a day number);
// 0 for the blank date 0 or a negative number.
int32_t O_LASTDAY(int32_t day);

}  // namespace appdata
