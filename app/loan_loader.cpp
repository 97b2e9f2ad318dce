/*
 * Opens the database and fetches one loan by its key into the shared MSP record, where later code
 * finds it; DatabaseSession closes the connection at the end of its scope.
 */
#include "app/loan_loader.h"

#include <iostream>

#include "app/loan_list.h"
#include "appdata/database.h"
#include "appdata/records.h"
#include "appdata/table.h"

namespace app {

runtime::Outcome open_and_load_loan(std::string_view db, std::string_view employee, std::string_view loan) {
  const runtime::Status opened = appdata::open_database(db);
  if (!opened) {
    std::cerr << opened.message() << "\n";
    return opened.outcome();
  }
  appdata::MSP.clear();
  appdata::MSP.EMPLEADO = employee;
  appdata::MSP.N_PRESTAMO = loan;
  // The lookup takes its key from the two fields just set. On a miss, the message below runs a
  // second query that reuses MSP, so after kCancelled its contents are not the requested loan.
  if (!appdata::get(appdata::MSP, appdata::MSP.MSPLLAVE)) {
    std::cerr << "No existe el préstamo " << loan << " del empleado " << employee << ". "
              << loans_of_employee_text(employee) << "\n";
    return runtime::Outcome::kCancelled;
  }
  return runtime::Outcome::kCompleted;
}

DatabaseSession::~DatabaseSession() { appdata::close_database(); }

}  // namespace app
