// The loans listing as `voska loans` gives it: each loan's header with its count of
// installments left, and the JSON document of programs (its schema: docs/loans-output.schema.json).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/loan_list.h"
#include "app/host/schedule_view.h"
#include "appdata/run_session.h"

namespace app::host {

struct LoanLine {
  LoanHeader header;
  std::optional<int> installments_left;  // none when the schedule cannot be built
  std::string warnings;                  // what reading it warned of, whole lines for stderr
};

// Reads the loan of `key`: its header and, from its schedule, the installments left (none, with
// a warning, when its class, employee or payroll type is missing); nullopt when the database no
// longer has it. A halt (a row that cannot be read) is thrown.
std::optional<LoanLine> read_loan_line(appdata::RunSession& session, const LoanKey& key);

// Reads each loan of `keys` in the session's database and builds its schedule for the count
// of installments left; a loan removed meanwhile is left out, one whose schedule cannot be
// built is listed without the count (a warning on stderr says why).
std::vector<LoanLine> read_loans(appdata::RunSession& session, const std::vector<LoanKey>& keys);

// One loan's fields, in the order JSON and CSV give them.
nlohmann::ordered_json loan_fields(const LoanLine& line);

// The whole document: {"loans": [...]}.
nlohmann::ordered_json loans_document(const std::vector<LoanLine>& lines);

}  // namespace app::host
