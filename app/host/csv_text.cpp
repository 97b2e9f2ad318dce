/*
 * Writes a text as one CSV field and splits a CSV line back into its fields, undoing the quoting.
 */
#include "app/host/csv_text.h"

#include "runtime/values/printable.h"

namespace app::host {

std::string csv_field(std::string_view raw) {
  // A text as every output shows it: control characters as blanks or "?".
  std::string text = runtime::printable_text(raw);
  // Decided on the printable text, not on `raw`; a"b comes out as "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::optional<std::vector<std::string>> split_csv_line(std::string_view line) {
  // Starts with one field, so an empty line gives one empty field and "a," gives two.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        // The extra ++i skips the second quote of the pair, which would otherwise close the field.
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

}  // namespace app::host
