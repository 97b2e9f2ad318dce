// A table of text for people: columns as wide as their widest cell (counted in characters,
// so "Peñalosa" lines up), numbers aligned right, two blanks between columns, no trailing
// blanks. Nothing is ever cut or replaced by a fill.
#pragma once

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

  explicit TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

  // Adds a row of cells, one per column (missing cells are empty).
  void add_row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  // The title line and the rows, each line ended by "\n".
  std::string text() const;

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace app
