// A table of text for people: columns as wide as their widest cell (counted in characters,
// so "Peñalosa" lines up), numbers aligned right, two blanks between columns, no trailing
// blanks. Nothing is ever cut or replaced by a fill.
//
// A listing of every loan is a table of tens of thousands of rows that cannot be written before
// its last row is known, so the rows are kept as the text of their cells one after another, in
// blocks, and the widths as the rows come: a row costs its characters, not a string per cell.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

class TextTable {
 public:
  enum class Align { kLeft, kRight };
  struct Column {
    std::string title;
    Align align = Align::kLeft;
  };

  explicit TextTable(std::vector<Column> columns);

  // Adds a row of cells, one per column (missing cells are empty; cells past the columns are
  // left out).
  void add_row(const std::vector<std::string>& cells);
  // Writes the title line and the rows, each line ended by "\n".
  void write(std::ostream& out) const;
  // What write() writes.
  std::string text() const;

 private:
  std::vector<Column> columns_;
  std::vector<size_t> widths_;  // in characters: the title's, or the widest cell's
  // The rows' cells as every output shows them (printable_text: never a NUL), each ended by a
  // NUL, a row's cells in one block: blocks of 64 KiB or of one longer row.
  std::vector<std::string> blocks_;
};

}  // namespace app
