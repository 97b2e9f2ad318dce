// The host's first steps for a loan: open the database and load the loan into MSP.
#pragma once

#include <string_view>

#include "appdata/run_session.h"
#include "runtime/core/outcome.h"

namespace app::host {

// Opens `db` for `session` and loads the loan of `employee` and `loan` into its MSP, as the
// payroll application does before it calls the form. Returns kCompleted when the loan is
// loaded; kCancelled when the loan does not exist; when the database cannot be opened, what
// that comes to (kNoDatabase, kUnreachable, kLocked, ...). Failures are told on stderr. The
// database closes with the session, however the command's work ends (a halt that unwinds
// too): every table's cursor ends before the connection closes.
runtime::Outcome open_and_load_loan(appdata::RunSession& session, std::string_view db, std::string_view employee,
                                    std::string_view loan);

}  // namespace app::host
