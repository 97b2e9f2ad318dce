// The loans of the payroll: which loan numbers an employee has, or every loan.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appdata/run_session.h"
#include "runtime/values/dates.h"

namespace app::host {

struct LoanKey {
  std::string employee;
  std::string loan;
};

// The loans in MSP of `employee`, or of every employee when `employee` is empty, and when
// `granted_since` is given only those whose loan date (F_PRESTAMO) is that day or later;
// ordered by employee and loan number (byte order, the same on every engine). Reads
// `session`'s database; a statement the database refuses halts the program with its error
// texts. Reads only the keys, so a row whose other columns cannot be read is listed all the
// same; leaves the session's MSP holding the keys of the last row read.
std::vector<LoanKey> list_loans(appdata::RunSession& session, std::string_view employee,
                                std::optional<runtime::DayNumber> granted_since = std::nullopt);

// The sentence a clerk reads when a loan number is not one of `employee`'s:
// "Préstamos del empleado 1001: P-2024-001, P-2024-030." or "El empleado 1001 no tiene
// préstamos."
std::string loans_of_employee_text(appdata::RunSession& session, std::string_view employee);

}  // namespace app::host
