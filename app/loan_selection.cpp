/*
 * Builds the list of loan keys a batch works through, either parsed from a text file or listed
 * from the session's database, and then keeps those of the caller's shard. Parsing stops at the
 * first bad line with an error, so a faulty file yields no partial list. The shard filter runs
 * last and keeps the order of its source.
 */
#include "app/loan_selection.h"

#include <fstream>
#include <set>
#include <utility>

#include "app/host/csv_text.h"
#include "appdata/records.h"
#include "runtime/values/text.h"

namespace app {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Needs at least one field, since fields[0] is read before the size is tested. Case and
// surrounding blanks don't matter, so " empleado , n_prestamo" counts as titles.
bool names_the_columns(const std::vector<std::string>& fields) {
  return runtime::upper(trimmed(fields[0])) == "EMPLEADO" && fields.size() > 1 &&
         runtime::upper(trimmed(fields[1])) == "N_PRESTAMO";
}

}  // namespace

runtime::Result<std::vector<host::LoanKey>> read_loans_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return runtime::Status::error("No se pudo leer la lista de préstamos " + file.string() + ".");
  constexpr size_t kEmployeeWidth = decltype(appdata::LoanMaster::EMPLEADO)::kCapacity;
  constexpr size_t kLoanWidth = decltype(appdata::LoanMaster::N_PRESTAMO)::kCapacity;
  std::vector<host::LoanKey> loans;
  std::set<std::pair<std::string, std::string>> seen;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // a spreadsheet's byte-order mark
    const std::string at = file.string() + ", línea " + std::to_string(number) + ": ";
    // Skipped lines still advance the number, so an error names the line as an editor counts it.
    if (trimmed(line).empty() || trimmed(line).front() == '#') continue;
    const std::optional<std::vector<std::string>> fields = host::split_csv_line(line);
    if (!fields) return runtime::Status::error(at + "unas comillas no se cierran.");
    if (number == 1 && names_the_columns(*fields)) continue;
    const std::string employee(runtime::clip(trimmed((*fields)[0])));
    const std::string loan = fields->size() > 1 ? std::string(runtime::clip(trimmed((*fields)[1]))) : "";
    if (employee.empty() || loan.empty()) {
      return runtime::Status::error(at + "se esperaba EMPLEADO,N_PRESTAMO y se leyó \"" + line + "\".");
    }
    if (runtime::char_count(employee) > kEmployeeWidth) {
      return runtime::Status::error(at + "el código de empleado \"" + employee + "\" tiene más de " +
                                    std::to_string(kEmployeeWidth) + " caracteres.");
    }
    if (runtime::char_count(loan) > kLoanWidth) {
      return runtime::Status::error(at + "el número de préstamo \"" + loan + "\" tiene más de " +
                                    std::to_string(kLoanWidth) + " caracteres.");
    }
    // emplace tells whether the pair is new: A,1 then B,2 then A,1 leaves A,1 and B,2.
    if (seen.emplace(employee, loan).second) loans.push_back({employee, loan});
  }
  // getline ends the loop at end of file and on a read error alike; without this test a half-read
  // list would pass as complete.
  if (in.bad()) return runtime::Status::error("No se pudo leer la lista de préstamos " + file.string() + ".");
  return loans;
}

runtime::Result<std::vector<host::LoanKey>> select_loans(appdata::RunSession& session, const LoanSelection& selection) {
  std::vector<host::LoanKey> loans;
  // A file takes precedence: employee and since are not looked at in this branch.
  if (selection.file) {
    runtime::Result<std::vector<host::LoanKey>> listed = read_loans_file(*selection.file);
    if (!listed) return listed.status();
    loans = std::move(*listed);
  } else {
    loans = host::list_loans(session, selection.employee, selection.since);
  }
  std::vector<host::LoanKey> mine;
  for (host::LoanKey& key : loans) {
    if (in_shard(selection.shard, key.employee, key.loan)) mine.push_back(std::move(key));
  }
  return mine;
}

}  // namespace app
