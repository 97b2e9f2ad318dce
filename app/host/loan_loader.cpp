/*
 * Opens the session's database and looks up one loan by employee and number, turning a failure of
 * either step into a message and an outcome.
 */
#include "app/host/loan_loader.h"

#include <iostream>

#include "app/host/loan_list.h"
#include "appdata/table.h"
#include "runtime/values/printable.h"

namespace app::host {

runtime::Outcome open_and_load_loan(appdata::RunSession& session, std::string_view db, std::string_view employee,
                                    std::string_view loan) {
  const runtime::Status opened = session.open_database(db);
  if (!opened) {
    std::cerr << opened.message() << "\n";
    return opened.outcome();
  }
  appdata::LoanMaster& MSP = session.MSP;
  MSP.clear();
  MSP.EMPLEADO = employee;
  MSP.N_PRESTAMO = loan;
  // On a miss the message also lists the employee's loans. That query runs through the same MSP,
  // so the key set above may be replaced by the last row listed.
  if (!appdata::get(MSP, MSP.MSPLLAVE)) {
    // The typed values as every output shows a text: a control character never reaches the terminal.
    std::cerr << "No existe el préstamo " << runtime::printable_text(loan) << " del empleado "
              << runtime::printable_text(employee) << ". "
              << loans_of_employee_text(session, employee) << "\n";
    return runtime::Outcome::kCancelled;
  }
  return runtime::Outcome::kCompleted;
}

}  // namespace app::host
