/*
 * Lays out the stored rows as aligned text in two passes: the first measures every column over its
 * title and cells, the second pads each cell to that width.
 */
#include "app/text_table.h"

#include <algorithm>

#include "runtime/values/printable.h"
#include "runtime/values/text.h"

namespace app {

std::string TextTable::text() const {
  // A text as every output shows it: a control character never reaches the terminal.
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : rows_) {
    rows.emplace_back();
    for (const std::string& cell : row) rows.back().push_back(runtime::printable_text(cell));
  }
  std::vector<size_t> widths;
  for (const Column& column : columns_) widths.push_back(runtime::char_count(column.title));
  for (const auto& row : rows) {
    // Cells beyond the last column are neither measured nor printed.
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], runtime::char_count(row[i]));
    }
  }
  const auto line = [&](const auto& cell_of) {
    std::string out;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const std::string cell = cell_of(i);
      // The width is at least that of any cell shown in the column, so this unsigned subtraction
      // cannot wrap. Measuring the raw cells instead of the printable ones would break that.
      const std::string fill(widths[i] - runtime::char_count(cell), ' ');
      if (i > 0) out += "  ";
      out += columns_[i].align == Align::kRight ? fill + cell : cell + fill;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "\n";
  };
  std::string out = line([&](size_t i) { return columns_[i].title; });
  for (const auto& row : rows) out += line([&](size_t i) { return i < row.size() ? row[i] : std::string(); });
  return out;
}

}  // namespace app
