// The printing of the loan form: the bands of P1$REPORT in their fixed order, with the
// report variables filled just before each band, and one export row per installment band.
//
// Order: the employee band; the column totals over the schedule; the exempt value and the
// amount to pay; the loan data band; the opening row and one installment band per schedule
// row; the closing band with the totals. Per call, on the procedure's thread.
#pragma once

#include "appdata/run_session.h"
#include "form/export_rows.h"
#include "form/form_state.h"
#include "form/report_variables.h"
#include "runtime/core/status.h"
#include "runtime/report/report.h"
#include "schedule/installments.h"
#include "schedule/progress.h"

namespace form {

class FormPrinter {
 public:
  // The report must be open and bound to these variables (bind_report). The printing reads
  // the calling thread's MSP and EMP and looks concepts up in its CPT.
  FormPrinter(appdata::RunSession& session, runtime::report::Report& report, schedule::Qli& QLI, Loc& LOC,
              ReportVariables& RPT, schedule::Progress& progress, Export& exporter)
      : session_(session), report_(report), QLI_(QLI), LOC_(LOC), RPT_(RPT), progress_(progress),
        export_(exporter) {}

  // Prints every band of the form. An error is the report engine's (a page it could not
  // write); the printing stops there.
  runtime::Status print_form();
  // Sums the schedule's columns into the totals, each partial sum a whole unit. Capital of
  // rows marked "P" stays out of the capital total but counts in the installment total.
  void compute_totals();
  // Prints the opening row (period 000, the loan value as balance) and one installment band
  // per schedule row, each with its export row; runs the progress update per row.
  runtime::Status print_schedule();

 private:
  appdata::RunSession& session_;
  runtime::report::Report& report_;
  schedule::Qli& QLI_;
  Loc& LOC_;
  ReportVariables& RPT_;
  schedule::Progress& progress_;
  Export& export_;
};

}  // namespace form
