// The variables of the loan form's report: every control of P1$REPORT bound by the name of
// the variable it shows.
//
// The per-call variables (the schedule's row buffer, the working state and the report
// variables) are passed in; the records and globals are the calling thread's instances of
// the data module, so the report must print on the thread that bound it.
#pragma once

#include "output/loc.h"
#include "output/report_variables.h"
#include "runtime/report/bindings.h"
#include "schedule/installments.h"

namespace output {

// Binds each variable that P1$REPORT names ("MSP:VALOR", "QLI:FECHA", "RPT:V_KT", ...).
// The variables must outlive the report.
void bind_report(runtime::report::Bindings& bindings, const schedule::Qli& QLI, const Loc& LOC,
                 const ReportVariables& RPT);

}  // namespace output
