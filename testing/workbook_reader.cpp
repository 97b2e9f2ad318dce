/*
 * Has Python's openpyxl read the active sheet of a workbook and print it as JSON, which becomes a
 * grid of optional cells. The text methods flatten that grid into strings a test can compare in
 * one assertion.
 */
#include "testing/workbook_reader.h"

#include <nlohmann/json.hpp>

#include "testing/process.h"

namespace voska_testing {

// Rows and columns count from 1 as in a spreadsheet. An empty cell and one outside the grid both
// give nullptr; the pointer leads into rows, so it lasts only while they are unchanged.
const WorkbookCell* Workbook::cell(size_t row, size_t column) const {
  if (row == 0 || column == 0 || row > rows.size() || column > rows[row - 1].size()) return nullptr;
  const std::optional<WorkbookCell>& found = rows[row - 1][column - 1];
  return found ? &*found : nullptr;
}

std::string Workbook::cell_text(size_t row, size_t column) const {
  const WorkbookCell* found = cell(row, column);
  // For example "int:5:General" for a plain whole number.
  return found != nullptr ? found->type + ":" + found->value + ":" + found->format : std::string();
}

std::string Workbook::row_text(size_t row) const {
  std::string text;
  if (row == 0 || row > rows.size()) return text;
  for (size_t column = 1; column <= rows[row - 1].size(); ++column) {
    // Empty cells keep their place between the bars: a text, a gap and a number give
    // "str:Name:General||int:5:General".
    if (column > 1) text += "|";
    text += cell_text(row, column);
  }
  return text;
}

std::string Workbook::values() const {
  std::string text;
  for (const std::vector<std::optional<WorkbookCell>>& row : rows) {
    for (size_t column = 0; column < row.size(); ++column) {
      if (column > 0) text += "|";
      if (row[column]) text += row[column]->value;
    }
    text += "\n";
  }
  return text;
}

Workbook read_workbook(const std::filesystem::path& xlsx) {
  // Without data_only, openpyxl returns a formula as its text, not its result. An absent freeze
  // pane becomes '' so that the field is a string in every case.
  static const char* const kScript =
      "import json, sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "rows = [[None if c.value is None else [type(c.value).__name__, str(c.value), c.number_format]"
      " for c in r] for r in ws.iter_rows()]\n"
      "print(json.dumps({'sheet': ws.title, 'freeze': ws.freeze_panes or '', 'rows': rows}))\n";
  const ProcessResult run = run_process({"/usr/bin/python3", "-c", kScript, xlsx.string()});
  Workbook workbook;
  workbook.messages = run.err;
  if (run.exit_code != 0) return workbook;
  // With exceptions off, bad JSON comes back as a discarded value, which is reported through
  // messages while read stays false.
  const nlohmann::json sheet = nlohmann::json::parse(run.out, nullptr, false);
  if (sheet.is_discarded()) {
    workbook.messages = "the reader's output is not JSON: " + run.out;
    return workbook;
  }
  workbook.read = true;
  workbook.sheet = sheet["sheet"];
  workbook.freeze = sheet["freeze"];
  for (const nlohmann::json& row : sheet["rows"]) {
    std::vector<std::optional<WorkbookCell>>& cells = workbook.rows.emplace_back();
    for (const nlohmann::json& cell : row) {
      if (cell.is_null()) {
        cells.emplace_back();
      } else {
        cells.push_back(WorkbookCell{cell[0], cell[1], cell[2]});
      }
    }
  }
  return workbook;
}

}  // namespace voska_testing
