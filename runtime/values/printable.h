// How a text shows on every output: the rule for control characters.
//
// The printed form (its page files, preview, PDF, PostScript and print jobs), the spreadsheet
// and the schedule's listings all show a text through printable_text(), so a stray control
// character in the payroll data shows the same everywhere and can never blank a page or break
// a file format: a white-space control (tab, line feed, vertical tab, form feed, carriage
// return) shows as a blank, every other control character (U+0000..U+001F, U+007F,
// U+0080..U+009F) as "?". Bytes that are not UTF-8 are first read as Windows-1252 (utf8.h).
// Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

inline constexpr char kControlReplacement = '?';

// Returns true iff `c` is a control character (C0, DEL or C1).
bool is_control_character(char32_t c);
// `text` as every output shows it (see above); always well-formed UTF-8.
std::string printable_text(std::string_view text);
// The control characters of `text` that show as "?", each once, in order of appearance.
std::u32string hidden_control_characters(std::string_view text);

}  // namespace runtime
