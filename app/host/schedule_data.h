// The schedule for programs: CSV and JSON with the field codes that callers already read
// (FECHA, V_K, ... CONCEPTO) and, beside them, the same fields under readable names, as
// docs/schedule-output.md describes them and docs/schedule-output.schema.json checks them.
// Dates are ISO, numbers plain fixed notation.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/host/csv_text.h"
#include "app/host/schedule_view.h"

namespace app::host {

// One row's fields, codes first and then the readable names, in the order CSV prints them.
nlohmann::ordered_json schedule_row_fields(const ScheduleRow& row);

// The whole document: EMPLEADO, N_PRESTAMO, rows, and the loan's header and totals.
nlohmann::ordered_json schedule_document(const ScheduleView& view);

// A title line of the field names, then one line per row.
std::string schedule_csv(const ScheduleView& view);

// A JSON scalar as a CSV field: texts as they are, numbers in fixed notation, true/false,
// null as an empty field.
std::string csv_value(const nlohmann::ordered_json& value);

// `units` (a whole number of currency units held in a REAL) as a JSON integer; a value that
// is not whole stays a number.
nlohmann::ordered_json units_json(double units);
// An ISO date, or null for no date.
nlohmann::ordered_json date_json(runtime::DayNumber day);

}  // namespace app::host
