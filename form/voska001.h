// The layout resource VOSKA001 of the loan form: the report P1$REPORT and the progress
// window P1$PROGRESSWINDOW, both read from their resources, voska001_report.json and
// voska001_progress_window.json, by the build and built into the program as code.
#pragma once

#include "runtime/core/status.h"
#include "runtime/report/layout.h"
#include "runtime/window/window_layout.h"

namespace form {

// The band numbers the printing asks for.
inline constexpr int kEmployeeBand = -1;
inline constexpr int kLoanDataBand = 14;
inline constexpr int kInstallmentBand = -2;
inline constexpr int kClosingBand = 58;

// The report P1$REPORT. A fault in its resource fails the build; the result keeps the form of a
// layout read from a resource, which the form's run checks.
runtime::Result<runtime::report::Layout> report_layout();
// The progress window P1$PROGRESSWINDOW; a fault in its resource fails the build.
runtime::window::WindowLayout progress_window_layout();

}  // namespace form
