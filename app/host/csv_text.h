// CSV as spreadsheets write and read it (RFC 4180): fields separated by commas, a field with a
// comma, a double quote or a line break in double quotes with its quotes doubled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::host {

// `text` as one CSV field, its control characters shown as every output shows them
// (runtime::printable_text).
std::string csv_field(std::string_view text);

// The fields of one CSV line (without its line end); nullopt when a quoted field is not
// closed on the line.
std::optional<std::vector<std::string>> split_csv_line(std::string_view line);

}  // namespace app::host
