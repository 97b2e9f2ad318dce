// openpyxl (Debian's python3-openpyxl, run by the system's Python), the independent reader of
// the spreadsheets the program writes: every cell of the active sheet with its type, value and
// number format.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace voska_testing {

struct WorkbookCell {
  std::string type;    // the Python type openpyxl gives the value: str, int, float, datetime
  std::string value;   // str() of the value: "2024-03-05 00:00:00", "-1234.5"
  std::string format;  // the number format: "General", "#,##0", "dd.mm.yyyy"
};

struct Workbook {
  bool read = false;
  std::string messages;  // what the reader said when it could not read the file
  std::string sheet;     // the active sheet's name
  std::string freeze;    // the top-left cell of the scrolling part ("A3"), or empty
  std::vector<std::vector<std::optional<WorkbookCell>>> rows;  // an empty cell is nullopt

  // The cell at `row` and `column`, counted from 1; nullptr when it is empty or outside.
  const WorkbookCell* cell(size_t row, size_t column) const;
  // The cell as "type:value:format" ("int:1200000:#,##0"), or "" when it is empty.
  std::string cell_text(size_t row, size_t column) const;
  // The row's cells as cell_text gives them, joined by "|".
  std::string row_text(size_t row) const;
  // Every cell's value, one line per row, the values of a row joined by "|".
  std::string values() const;
};

Workbook read_workbook(const std::filesystem::path& xlsx);

}  // namespace voska_testing
