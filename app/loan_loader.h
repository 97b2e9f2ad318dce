// The host's first steps for a loan: open the database and load the loan into MSP.
#pragma once

#include <string_view>

namespace app {

// Opens `db` for this thread and loads the loan of `employee` and `loan` into MSP, as the
// payroll application does before it calls the form. Returns kExitCompleted when the loan is
// loaded, kExitCancelled (with a message on stderr) when the loan does not exist, and
// kExitFailed when the database cannot be opened.
int open_and_load_loan(std::string_view db, std::string_view employee, std::string_view loan);

}  // namespace app
