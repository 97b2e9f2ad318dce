// The layout resource VOSKA001 of the loan form: the report P1$REPORT and the progress
// window P1$PROGRESSWINDOW, built into the program from voska001_report.json and
// voska001_progress_window.json.
#pragma once

#include "runtime/core/status.h"
#include "runtime/report/layout.h"
#include "runtime/window/window_layout.h"

namespace output {

// The band numbers the printing asks for.
inline constexpr int kEmployeeBand = -1;
inline constexpr int kLoanDataBand = 14;
inline constexpr int kInstallmentBand = -2;
inline constexpr int kClosingBand = 58;

// The report P1$REPORT, read from the resource; an error names a fault of the resource.
runtime::Result<runtime::report::Layout> report_layout();
// The progress window P1$PROGRESSWINDOW. The resource is part of the program and checked by
// its tests, so a fault in it is a programming error (asserted).
runtime::window::WindowLayout progress_window_layout();

}  // namespace output
