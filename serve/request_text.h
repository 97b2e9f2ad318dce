// What a request's target and body say, read once: the path's segments percent-decoded, the
// query's and a form's fields, and the check that a code typed in a URL or a form is one the
// command line would take (--employee, --loan).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serve {

// `text` with each "%XY" replaced by its byte (and '+' by a blank when `plus_is_blank`, as in
// a form's fields); nullopt when a '%' is not followed by two hexadecimal digits. Decoded once:
// "%252F" is "%2F", never "/".
std::optional<std::string> percent_decoded(std::string_view text, bool plus_is_blank);

// The segments of the path of `target` (the part before '?'), each decoded once; "/a/b" is
// {"a", "b"}, "/" is {}. nullopt when a segment does not decode, or the path does not start
// with '/'. A "%2F" inside a segment stays in it, for the code check to refuse.
std::optional<std::vector<std::string>> path_segments(std::string_view target);

// The fields of the query of `target` (the part after '?') or of a form's body
// ("a=1&b=dos+tres"); a field given twice keeps its first value. nullopt when one does not
// decode.
std::optional<std::map<std::string, std::string>> form_fields(std::string_view encoded);
std::optional<std::map<std::string, std::string>> query_fields(std::string_view target);

// Why `code` (an employee code or a loan number from a URL, a query or a form) cannot be one,
// in Spanish, or nullopt when it can: blank, longer than 64 bytes, not UTF-8, or holding a
// control character (NUL included), a slash or a backslash, or "..".
std::optional<std::string> code_problem(std::string_view code);

}  // namespace serve
