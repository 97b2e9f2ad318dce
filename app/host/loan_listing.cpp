/*
 * Reads loans by key and turns them into JSON. Each row is loaded into the session's MSP, a
 * schedule is built for the count of installments left, and header, count and warnings travel
 * together in a LoanLine. The JSON functions work from those lines alone, without the session.
 */
#include "app/host/loan_listing.h"

#include <iostream>
#include <sstream>
#include <string>

#include "app/host/schedule_data.h"
#include "appdata/records.h"
#include "appdata/table.h"
#include "runtime/values/printable.h"

namespace app::host {

using Json = nlohmann::ordered_json;

std::optional<LoanLine> read_loan_line(appdata::RunSession& session, const LoanKey& key) {
  appdata::LoanMaster& MSP = session.MSP;
  // Both key parts must be set before get(), which looks the row up by MSPLLAVE; the schedule and
  // header calls below receive only the session, not the key.
  MSP.clear();
  MSP.EMPLEADO = key.employee;
  MSP.N_PRESTAMO = key.loan;
  if (!appdata::get(MSP, MSP.MSPLLAVE)) return std::nullopt;  // removed meanwhile
  const std::string lead = "préstamo " + runtime::printable_text(key.loan) + " del empleado " +
                           runtime::printable_text(key.employee) + ": ";
  std::ostringstream warnings;
  std::string missing;
  const std::optional<ScheduleView> view = build_schedule_view(session, lead, missing, warnings);
  LoanLine line;
  // Without a view the header is read on its own, so the loan keeps its line and only the count
  // stays empty.
  line.header = view ? view->loan : read_loan_header(session);
  if (view) {
    line.installments_left = view->installments_left();
  } else {
    warnings << "Aviso: " << lead << missing << "; no se calculan sus cuotas pendientes.\n";
  }
  line.warnings = warnings.str();
  return line;
}

std::vector<LoanLine> read_loans(appdata::RunSession& session, const std::vector<LoanKey>& keys) {
  std::vector<LoanLine> lines;
  for (const LoanKey& key : keys) {
    std::optional<LoanLine> line = read_loan_line(session, key);
    if (!line) continue;
    // Told as each loan is read, before the next one starts.
    std::cerr << line->warnings;
    lines.push_back(std::move(*line));
  }
  return lines;
}

Json loan_fields(const LoanLine& line) {
  const LoanHeader& loan = line.header;
  // A missing count is written as null, so the key is present for every loan; a count of 0 stays
  // 0.
  return Json{{"employee", loan.employee},
              {"name", loan.name},
              {"loan", loan.loan},
              {"class", loan.loan_class},
              {"value", loan.value},
              {"start", date_json(loan.start)},
              {"term_days", loan.term_days},
              {"installment", loan.installment},
              {"outstanding_balance", loan.outstanding},
              {"installments_left", line.installments_left ? Json(*line.installments_left) : Json(nullptr)}};
}

// Starting from Json::array() makes an empty listing {"loans": []} rather than null.
Json loans_document(const std::vector<LoanLine>& lines) {
  Json loans = Json::array();
  for (const LoanLine& line : lines) loans.push_back(loan_fields(line));
  return Json{{"loans", loans}};
}

}  // namespace app::host
