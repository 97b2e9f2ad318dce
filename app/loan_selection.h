// Which loans a batch prints: every loan, one employee's, those granted on or after a date,
// or the loans a file lists; then the caller's shard of them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/host/loan_list.h"
#include "app/shard.h"
#include "runtime/core/status.h"
#include "runtime/values/dates.h"

namespace app {

struct LoanSelection {
  std::string employee;                        // empty: every employee
  std::optional<runtime::DayNumber> since;     // MSP.F_PRESTAMO on or after it
  std::optional<std::filesystem::path> file;   // the loans listed there instead
  Shard shard;
};

// Reads a loans file: one "EMPLEADO,N_PRESTAMO" per line, as a spreadsheet saves it (fields
// may be in double quotes; blanks around them are dropped; further fields, such as those of a
// batch's resumen.csv, are ignored). Blank lines, lines starting with "#" and a first line
// that names the columns are skipped; a loan listed twice is taken once, where it first
// appears. A line without both codes, or with a code longer than its column (20 and 12
// characters), is an error naming the file and the line.
runtime::Result<std::vector<host::LoanKey>> read_loans_file(const std::filesystem::path& file);

// The loans of `selection` in the order they are printed: the file's order, or by employee and
// loan number from `session`'s database; only those of the shard. A loan of the file that
// the database lacks stays in the list (its run reports it).
runtime::Result<std::vector<host::LoanKey>> select_loans(appdata::RunSession& session, const LoanSelection& selection);

}  // namespace app
