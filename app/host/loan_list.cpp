#include "app/host/loan_list.h"

#include <algorithm>
#include <tuple>

#include "appdata/sql_utility.h"
#include "appdata/table.h"
#include "runtime/core/stop.h"
#include "runtime/values/printable.h"

namespace app::host {

std::vector<LoanKey> list_loans(appdata::RunSession& session, std::string_view employee,
                                std::optional<runtime::DayNumber> granted_since) {
  appdata::LoanMaster& MSP = session.MSP;
  // The employee's code and the date go in as literals no value can end early. Only the keys
  // are read (the date only compared, by the database): a loan whose other columns hold data
  // that cannot be read is listed, and its own run tells what is wrong with it.
  std::string statement = "SELECT MSP.EMPLEADO, MSP.N_PRESTAMO FROM MSP";
  std::string_view joint = " WHERE ";
  if (!employee.empty()) {
    statement += std::string(joint) + "MSP.EMPLEADO = " + appdata::FNSQLFMT(employee);
    joint = " AND ";
  }
  if (granted_since) {
    statement += std::string(joint) + "MSP.F_PRESTAMO >= " + appdata::FNSQLFMT(runtime::iso_date(*granted_since));
  }
  if (!appdata::sql(MSP, statement)) session.errors.halt();
  std::vector<LoanKey> loans;
  while (MSP.next() == 0) loans.push_back({MSP.EMPLEADO.str(), MSP.N_PRESTAMO.str()});
  MSP.end_statement();
  std::sort(loans.begin(), loans.end(), [](const LoanKey& a, const LoanKey& b) {
    return std::tie(a.employee, a.loan) < std::tie(b.employee, b.loan);
  });
  return loans;
}

std::string loans_of_employee_text(appdata::RunSession& session, std::string_view employee) {
  const std::vector<LoanKey> loans = list_loans(session, employee);
  const std::string shown = runtime::printable_text(employee);
  if (loans.empty()) return "El empleado " + shown + " no tiene préstamos.";
  std::string text = "Préstamos del empleado " + shown + ":";
  for (size_t i = 0; i < loans.size(); ++i) text += (i == 0 ? " " : ", ") + runtime::printable_text(loans[i].loan);
  return text + ".";
}

}  // namespace app::host
