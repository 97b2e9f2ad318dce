// The schedule of the loan in MSP as `voska schedule` and `voska loans` show it: the loan's
// header, the rows of QLI with what the printed form adds to each (period, installment
// amount, concept description) and where each comes from, and the form's totals.
//
// Built on the calling thread, which must have the database open and the loan in MSP.
#pragma once

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "appdata/run_session.h"
#include "form/report_variables.h"
#include "runtime/values/dates.h"
#include "schedule/installments.h"

namespace app::host {

struct LoanHeader {
  std::string employee;
  std::string name;               // surnames, one blank, given names (the form's 50 characters)
  std::string loan;
  std::string description;
  std::string loan_class;
  std::string class_description;
  double value = 0;               // MSP.VALOR
  runtime::DayNumber loan_date = 0;
  runtime::DayNumber start = 0;   // date of the first projected installment
  int32_t term_days = 0;
  int32_t days_between = 0;       // MSP.AMORTIZACION
  double installment = 0;         // the fixed installment MSP.VLR_CUOTA
  double rate = 0;                // interest, percent a year
  double outstanding = 0;         // DEBITOS - CREDITOS
};

struct ScheduleRow {
  schedule::QliRow fields;          // the row of QLI as the engine left it
  runtime::DayNumber date = 0;      // the day of QLI:FECHA
  int32_t period = 0;               // its number on the form, from 1
  bool from_ledger = false;         // a recorded movement; else a projected installment
  double installment = 0;           // capital + interest + capitalizable, whole units
  std::string concept_description;  // as the form prints it (30 characters), or ""
};

struct ScheduleView {
  LoanHeader loan;
  std::vector<ScheduleRow> rows;
  form::ReportVariables totals;  // V_KT ... VTOTAL, VALOR (to pay), VLR_EXC (exempt)
  std::vector<std::string> warnings;  // about the loan's data, as the form's run warns of them

  // Projected installments the loan's outstanding balance does not yet show as covered.
  int installments_left() const;
};

// The header of the loan in the session's MSP, with the employee and class read by key (their texts empty
// when missing).
LoanHeader read_loan_header(appdata::RunSession& session);

// Builds the schedule of the loan in the session's MSP inside one read snapshot. Warnings about
// the loan's data go to `warnings` (stderr unless told), each led by `warning_lead`, and into the
// view. When the loan's class, employee or payroll type is missing, returns nullopt with the
// form's message in `missing`.
std::optional<ScheduleView> build_schedule_view(appdata::RunSession& session, const std::string& warning_lead,
                                                std::string& missing, std::ostream& warnings = std::cerr);

}  // namespace app::host
