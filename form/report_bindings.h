// The variables of the loan form's report: every control of P1$REPORT bound by the name of
// the variable it shows.
//
// The per-call variables (the schedule's row buffer, the working state and the report
// variables) are passed in, with the run's session whose records and globals the report shows.
#pragma once

#include "appdata/run_session.h"
#include "form/form_state.h"
#include "form/report_variables.h"
#include "runtime/report/bindings.h"
#include "schedule/installments.h"

namespace form {

// Binds each variable that P1$REPORT names ("MSP:VALOR", "QLI:FECHA", "RPT:V_KT", ...).
// The variables and the session must outlive the report.
void bind_report(runtime::report::Bindings& bindings, const appdata::RunSession& session, const schedule::Qli& QLI,
                 const Loc& LOC, const ReportVariables& RPT);

}  // namespace form
