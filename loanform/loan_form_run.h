// LoanFormRun: one call of the loan form, with everything the call owns.
//
// The state is created when the call starts and released by the exit step, in its fixed
// order; what the call leaves (its outcome, GLOBALRESPONSE, the settings it changed) is in
// the session it ran on, which the host made for it. A halt (runtime::Stopped) inside the run
// unwinds to run(), which notes it in the session's outcome and still passes through the exit
// step. Not thread-safe: a run belongs to the calling thread.
#pragma once

#include <cstdint>
#include <memory>

#include "appdata/delivery/print_preview.h"
#include "appdata/run_session.h"
#include "form/export_rows.h"
#include "form/form_printer.h"
#include "form/form_state.h"
#include "form/progress_display.h"
#include "form/report_variables.h"
#include "runtime/report/preview_queue.h"
#include "runtime/report/report.h"
#include "runtime/window/progress_window.h"
#include "schedule/installments.h"
#include "schedule/schedule.h"

namespace loanform {

class LoanFormRun {
 public:
  // The run works on `session` and notes in its outcome what it comes to.
  explicit LoanFormRun(appdata::RunSession& session);
  ~LoanFormRun();
  LoanFormRun(const LoanFormRun&) = delete;
  LoanFormRun& operator=(const LoanFormRun&) = delete;

  // Runs the whole form; every way out, a halt too, passes through the exit step.
  void run();

 private:
  // The steps from the lookups to the export; returns early on any way out.
  void run_steps();
  void apply_printer_settings();
  void open_progress_and_report();
  void exit_step();
  // Tells the user about a delivery that failed and notes it in the outcome; the run goes on.
  void delivery(const runtime::Status& status, bool modal = false);

  appdata::RunSession& session_;
  appdata::RunOutcome& outcome_;
  runtime::window::WindowSystem& windows_;
  int32_t local_response_ = 0;
  std::unique_ptr<schedule::Qli> QLI_;
  std::unique_ptr<schedule::Qcp> QCP_;
  std::unique_ptr<form::Loc> LOC_;  // the period group, the working state and the form's texts
  std::unique_ptr<schedule::SqlText> sql_text_;
  form::ReportVariables RPT_;
  std::unique_ptr<form::Export> export_;
  std::unique_ptr<runtime::report::Report> report_;
  form::ProgressCounters counters_;
  std::unique_ptr<runtime::window::ProgressWindow> progress_window_;
  std::unique_ptr<form::ProgressDisplay> progress_;
  std::unique_ptr<runtime::report::PreviewQueue> preview_queue_;
  std::unique_ptr<appdata::delivery::PrintPreviewClass> preview_;
};

// One call of the loan form on `session`: what VOSKA does with the session the host made
// current. The outcome starts afresh and tells how the call ended, whatever way it did.
void run_loan_form(appdata::RunSession& session);

}  // namespace loanform
