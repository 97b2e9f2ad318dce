// The host's first steps for a loan: open the database and load the loan into MSP.
#pragma once

#include <string_view>

#include "runtime/core/outcome.h"

namespace app {

// Opens `db` for this thread and loads the loan of `employee` and `loan` into MSP, as the
// payroll application does before it calls the form. Returns kCompleted when the loan is
// loaded; kCancelled when the loan does not exist; when the database cannot be opened, what
// that comes to (kNoDatabase, kUnreachable, kLocked, ...). Failures are told on stderr.
runtime::Outcome open_and_load_loan(std::string_view db, std::string_view employee, std::string_view loan);

// Closes this thread's database when the command's work ends, however it ends (a halt that
// unwinds too): every table's cursor ends before the connection closes.
class DatabaseSession {
 public:
  DatabaseSession() = default;
  ~DatabaseSession();
  DatabaseSession(const DatabaseSession&) = delete;
  DatabaseSession& operator=(const DatabaseSession&) = delete;
};

}  // namespace app
