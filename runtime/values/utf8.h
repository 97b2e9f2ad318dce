// UTF-8: checking it, walking it character by character, and reading legacy bytes as it.
//
// Text is UTF-8 inside the program. Bytes from outside it (a database column, an argument)
// that are not well-formed UTF-8 are legacy single-byte text, which in payroll data written
// by Windows programs is Windows-1252 (the superset of Latin-1 those programs use); such bytes
// are read as Windows-1252, whole. Pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Returns true iff `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short.
bool is_utf8(std::string_view bytes);
// Windows-1252 `bytes` as UTF-8. The five bytes the code page leaves unassigned (81, 8D, 8F,
// 90 and 9D) become U+FFFD.
std::string utf8_from_windows_1252(std::string_view bytes);
// Returns true iff Windows-1252 has a byte for character `c`.
bool in_windows_1252(char32_t c);
// `bytes` themselves when they are UTF-8, otherwise their Windows-1252 reading: the result is
// always well-formed UTF-8.
std::string utf8_text(std::string_view bytes);

// The character that starts at byte `at` of `text`; moves `at` past it. A byte that does not
// start a well-formed sequence reads as U+FFFD and moves one byte on.
char32_t next_char(std::string_view text, size_t& at);
// Appends the UTF-8 form of `c` (U+FFFD for a value that is not a character).
void append_utf8(std::string& out, char32_t c);
// "U+00E9" style name of a code point, for messages.
std::string code_point_name(char32_t c);

}  // namespace runtime
