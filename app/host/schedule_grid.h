// The schedule for people, as cells: the loan's header lines, the form's columns (date,
// period, capital, capitalizable, interest, installment, balance, insurance, paid mark,
// concept and its description) with the opening row and the totals row, then the amount to
// pay and the exempt value. Whole units are grouped by thousands, REAL columns carry two
// decimals; zero amounts are left blank, as on the form. Texts as they are stored: each output
// shows them its own way (a terminal through printable_text, a page through its escaping).
// `voska schedule` lays them out as a text table, the service as an HTML table.
#pragma once

#include <string>
#include <vector>

#include "app/host/schedule_view.h"

namespace app::host {

struct ScheduleGridColumn {
  std::string title;
  bool numeric = false;  // aligned right
};

struct ScheduleGrid {
  // "Empleado : 1001  PÉREZ ANA", "Préstamo No. : ...", "Clase : ...", "Valor Préstamo : ...".
  std::vector<std::string> header_lines;
  std::vector<ScheduleGridColumn> columns;
  // The opening row (period 000), one row per schedule row, the totals row ("Totales ..");
  // a row may hold fewer cells than there are columns (the rest are empty).
  std::vector<std::vector<std::string>> rows;
  std::string amount_to_pay;  // "Valor a Pagar": whole units, grouped
  std::string exempt_value;   // "Vlr Excento"
};

ScheduleGrid schedule_grid(const ScheduleView& view);

}  // namespace app::host
