/*
 * Turns text into SQL literals and day numbers into month lengths, keeping no state.
 */
#include "appdata/sql_utility.h"

#include "runtime/values/dates.h"
#include "runtime/values/text.h"

namespace appdata {

std::string FNSQLFMT(std::string_view value) {
  value = runtime::clip(value);
  // Unquoted, so comparing with = matches no row.
  if (value.find('\0') != std::string_view::npos) return "NULL";
  std::string literal;
  literal.reserve(value.size() + 2);
  literal += '\'';
  for (char c : value) {
    // Doubled quotes keep the literal open: a'b becomes 'a''b'.
    if (c == '\'') literal += '\'';
    literal += c;
  }
  literal += '\'';
  return literal;
}

int32_t O_LASTDAY(int32_t day) {
  // Day numbers below 1 have no month.
  if (day < 1) return 0;
  runtime::Ymd date = runtime::ymd_of(day);
  return runtime::days_in_month(date.year, date.month);
}

}  // namespace appdata
