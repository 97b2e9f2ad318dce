/*
 * Lays a schedule view out as text: header lines, a blank line, the aligned table and two closing
 * amounts. host::schedule_grid supplies the cells and amounts as finished strings, so only their
 * placement is decided here.
 */
#include "app/schedule_table.h"

#include "app/host/schedule_grid.h"
#include "app/text_table.h"
#include "runtime/values/printable.h"

namespace app {

std::string schedule_table(const host::ScheduleView& view) {
  const host::ScheduleGrid grid = host::schedule_grid(view);
  // The stored texts as every output shows them: a control character never reaches the terminal.
  std::string out;
  for (const std::string& line : grid.header_lines) out += runtime::printable_text(line) + "\n";
  out += "\n";
  std::vector<TextTable::Column> columns;
  for (const host::ScheduleGridColumn& column : grid.columns) {
    columns.push_back({column.title, column.numeric ? TextTable::Align::kRight : TextTable::Align::kLeft});
  }
  // The columns are moved into the table, so `columns` must not be read after this.
  TextTable table(std::move(columns));
  for (const std::vector<std::string>& row : grid.rows) table.add_row(row);
  out += table.text();
  out += "\nValor a Pagar : " + grid.amount_to_pay + "\n";
  out += "Vlr Excento : " + grid.exempt_value + "\n";
  return out;
}

}  // namespace app
