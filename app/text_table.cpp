/*
 * Lays out a text table in two passes: add_row stores each row's cells and widens the columns, and
 * write pads every line to the final widths. Rows must therefore all be added before writing.
 */
#include "app/text_table.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "runtime/values/printable.h"
#include "runtime/values/text.h"

namespace app {

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {
  for (const Column& column : columns_) widths_.push_back(runtime::char_count(column.title));
}

void TextTable::add_row(const std::vector<std::string>& cells) {
  std::string row;
  for (size_t i = 0; i < columns_.size(); ++i) {
    // A text as every output shows it: a control character never reaches the terminal.
    const std::string cell = i < cells.size() ? runtime::printable_text(cells[i]) : std::string();
    // Measured on the printable text, the same text that write pads, so the fill there never has a
    // negative length.
    widths_[i] = std::max(widths_[i], runtime::char_count(cell));
    row += cell;
    row += '\0';
  }
  constexpr size_t kBlock = size_t{64} * 1024;
  // Starts a new block when the row would outgrow the reserved capacity, so a block never
  // reallocates and a row never spans two.
  if (blocks_.empty() || blocks_.back().size() + row.size() > blocks_.back().capacity()) {
    blocks_.emplace_back().reserve(std::max(kBlock, row.size()));
  }
  blocks_.back() += row;
}

void TextTable::write(std::ostream& out) const {
  std::string line;
  // `next_cell` gives column i's text, for i from 0 up.
  const auto write_line = [&](const auto& next_cell) {
    line.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
      const std::string_view cell = next_cell(i);
      const std::string fill(widths_[i] - runtime::char_count(cell), ' ');
      if (i > 0) line += "  ";
      if (columns_[i].align == Align::kRight) line += fill;
      line += cell;
      if (columns_[i].align == Align::kLeft) line += fill;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += '\n';
    out << line;
  };
  write_line([&](size_t i) { return std::string_view(columns_[i].title); });
  for (const std::string& block : blocks_) {
    size_t start = 0;
    while (start < block.size()) {
      // Relies on write_line asking for each column once, in order: every call moves start past
      // one NUL, so a line ends exactly where the next row begins.
      write_line([&](size_t) {
        const size_t end = block.find('\0', start);
        const std::string_view cell(block.data() + start, end - start);
        start = end + 1;
        return cell;
      });
    }
  }
}

std::string TextTable::text() const {
  std::ostringstream out;
  write(out);
  return out.str();
}

}  // namespace app
