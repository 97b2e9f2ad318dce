// Running the loan form from the host: the window backend, the globals the form prints, and
// the call of VOSKA for the loan already in MSP.
#pragma once

#include <optional>
#include <string>

#include "runtime/window/batch_windows.h"

namespace app {

struct FormRunOptions {
  bool batch = false;                        // no windows even where a display is available
  runtime::window::BatchAnswers answers;     // what batch answers for the dialog and the preview
  std::optional<std::string> company;        // GLO:EMPRESA; else the database's, else blank
  std::optional<std::string> user;           // GLO:USUARIO; else the database's, else the login name
};

// Chooses the window backend (desktop when a display is there and batch is not asked for;
// batch otherwise, and when the display cannot be opened), sets the company, user and MAM of
// the page header, calls VOSKA and turns GLOBALRESPONSE into an exit code.
// Precondition: this thread's database is open and MSP holds the loan.
int run_loan_form(const FormRunOptions& options);

}  // namespace app
