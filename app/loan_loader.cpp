/*
 * Opens the run's database and reads one loan, by its employee and loan codes, into the session's
 * MSP record; each failure is written to stderr and returned as an outcome.
 */
#include "app/loan_loader.h"

#include <iostream>

#include "app/loan_list.h"
#include "appdata/table.h"

namespace app {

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
  // MSPLLAVE is the key searched, so both codes must be in the record first.
  if (!appdata::get(MSP, MSP.MSPLLAVE)) {
    std::cerr << "No existe el préstamo " << loan << " del empleado " << employee << ". "
              << loans_of_employee_text(session, employee) << "\n";
    return runtime::Outcome::kCancelled;
  }
  return runtime::Outcome::kCompleted;
}

}  // namespace app
