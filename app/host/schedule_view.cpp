#include "app/host/schedule_view.h"

#include <iostream>
#include <set>

#include "appdata/read_snapshot.h"
#include "appdata/records.h"
#include "appdata/table.h"
#include "loanform/lookups.h"
#include "form/form_lookups.h"
#include "form/form_totals.h"
#include "form/form_state.h"
#include "runtime/values/keys.h"
#include "schedule/schedule.h"

namespace app::host {
namespace {

// Warnings about the loan's data go to `out` (stderr, or the loan's own text) and into the
// view; there is no progress display here.
class StderrProgress : public schedule::Progress {
 public:
  StderrProgress(const std::string& lead, std::vector<std::string>& warnings, std::ostream& out)
      : lead_(lead), warnings_(warnings), out_(out) {}
  void set_title(std::string_view) override {}
  void set_user_string(std::string_view) override {}
  void set_pct_text(std::string_view) override {}
  void update() override {}
  void yield() override {}
  void warn(std::string_view message) override {
    out_ << "Aviso: " << lead_ << message << "\n";
    warnings_.emplace_back(message);
  }

 private:
  const std::string& lead_;
  std::vector<std::string>& warnings_;
  std::ostream& out_;
};

// The concept's description as the form prints it: empty for a blank or unknown code.
std::string concept_description(appdata::PayrollConcept& CPT, const schedule::QliRow& row) {
  form::Loc form;
  form::fill_concept_description(CPT, row, form);
  return form.DESCRIPCION.str();
}

// The employee in EMP named as the form names them.
std::string employee_name(const appdata::Employee& EMP) {
  form::Loc form;
  form::fill_employee_name(EMP, form);
  return form.APELLNOMB.str();
}

// The header's fields that MSP holds; the employee's name and the class's description are
// the caller's.
LoanHeader header_of_loan(const appdata::LoanMaster& MSP) {
  LoanHeader header;
  header.employee = MSP.EMPLEADO.str();
  header.loan = MSP.N_PRESTAMO.str();
  header.description = std::string(MSP.DESCRIPCION.clipped());
  header.loan_class = MSP.CLASE_PRE.str();
  header.value = MSP.VALOR;
  header.loan_date = MSP.F_PRESTAMO;
  header.start = MSP.F_INICIO;
  header.term_days = MSP.PLAZO;
  header.days_between = MSP.AMORTIZACION;
  header.installment = MSP.VLR_CUOTA;
  header.rate = MSP.I;
  header.outstanding = MSP.DEBITOS - MSP.CREDITOS;
  return header;
}

}  // namespace

int ScheduleView::installments_left() const {
  int left = 0;
  for (const ScheduleRow& row : rows) {
    if (!row.from_ledger && row.fields.PAGADO.blank()) ++left;
  }
  return left;
}

LoanHeader read_loan_header(appdata::RunSession& session) {
  const appdata::LoanMaster& MSP = session.MSP;
  appdata::Employee& EMP = session.EMP;
  appdata::LoanClass& CMP = session.CMP;
  LoanHeader header = header_of_loan(MSP);
  EMP.clear();
  EMP.EMPLEADO = MSP.EMPLEADO.view();
  if (appdata::get(EMP, EMP.EMPLLAVE)) header.name = employee_name(EMP);
  CMP.clear();
  CMP.CLASE_PRE = MSP.CLASE_PRE.view();
  if (appdata::get(CMP, CMP.CMPLLAVE)) header.class_description = std::string(CMP.DESCRIPCION.clipped());
  return header;
}

std::optional<ScheduleView> build_schedule_view(appdata::RunSession& session, const std::string& warning_lead,
                                                std::string& missing, std::ostream& warnings) {
  const appdata::ReadSnapshot snapshot(session);
  if (const auto not_found = loanform::read_class_employee_and_payroll_type(session)) {
    missing = *not_found;
    return std::nullopt;
  }
  ScheduleView view;
  view.loan = header_of_loan(session.MSP);  // with the employee and class the lookups have just read
  view.loan.name = employee_name(session.EMP);
  view.loan.class_description = std::string(session.CMP.DESCRIPCION.clipped());

  schedule::Qli qli;
  schedule::Qcp qcp;
  schedule::Loc loc;
  schedule::SqlText sql_text;
  StderrProgress progress(warning_lead, view.warnings, warnings);
  schedule::Schedule engine(session, qli, qcp, loc, sql_text, progress);
  engine.generate_schedule();

  // QCP holds one row per ledger date, and QLI one ledger row per such date; the ledger rows
  // were added before any projected row, and rows of one date keep the order they came in,
  // so the first row of a ledger date is its ledger row.
  std::set<std::string> ledger_dates;
  for (size_t i = 1; i <= qcp.count(); ++i) {
    qcp.get(i);
    ledger_dates.insert(qcp.FECHA.str());
  }
  for (size_t i = 1; i <= qli.count(); ++i) {
    qli.get(i);
    ScheduleRow row;
    row.fields = qli;
    row.date = static_cast<runtime::DayNumber>(runtime::key_value(qli.FECHA.view()));
    row.period = static_cast<int32_t>(i);
    row.from_ledger = ledger_dates.erase(qli.FECHA.str()) > 0;
    row.installment = form::installment_amount(qli);
    row.concept_description = concept_description(session.CPT, qli);
    form::add_to_totals(view.totals, qli);
    view.rows.push_back(std::move(row));
  }
  view.totals.VLR_EXC = form::exempt_value(session.MSP.VALOR, session.MSP.VLR_BASE);
  view.totals.VALOR = form::amount_to_pay(view.totals);
  return view;
}

}  // namespace app::host
