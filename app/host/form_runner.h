// Running the loan form from the host: the window backend, the globals the form prints, and
// the call of VOSKA for the loan already in MSP.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appdata/run_outcome.h"
#include "appdata/run_session.h"
#include "runtime/window/batch_windows.h"

namespace app::host {

struct FormRunOptions {
  bool batch = false;                        // no windows even where a display is available
  runtime::window::BatchAnswers answers;     // what batch answers for the dialog and the preview
  std::optional<std::string> company;        // GLO:EMPRESA; else the database's, else blank
  std::optional<std::string> user;           // GLO:USUARIO; else the database's, else the login name
  // The host's check of what the desktop's device dialog chooses (RunSession::device_check).
  std::function<runtime::Status(const runtime::window::DeviceChoice&)> device_check;
};

// Returns true iff a run with `options` shows no windows: batch was asked for, or no display
// is there. (A desktop module that cannot be loaded also ends in batch, found only then.)
bool runs_in_batch(const FormRunOptions& options);

// What one run of the form came to, as the host saw it.
struct FormRun {
  appdata::RunOutcome outcome;
  // The run's messages went to stderr as they happened (the batch backend), failures too.
  bool told_on_stderr = false;
};

// In `session`: GLO.EMPRESA and GLO.USUARIO from the database's settings (with MAM, the
// payroll office), then from `company` and `user` when given; a blank user is the login name.
runtime::Status set_page_header_globals(appdata::RunSession& session, const std::optional<std::string>& company,
                                        const std::optional<std::string>& user);

// What a run in windows shows once it has written its outputs: "Se entregó:" and the lines
// of `written` (RunOutcome::written, those a batch run prints on stdout), one a line.
std::string delivered_message(const std::vector<std::string>& written);

// Chooses the window backend (desktop when a display is there and batch is not asked for;
// batch otherwise, and when the display cannot be opened), sets the company, user and MAM of
// the page header, calls VOSKA with `session` current and returns what the run came to. In
// windows, a run that wrote outputs ends with a message box of delivered_message().
// report_outcome() tells it. Precondition: the session's database is open and its MSP holds
// the loan.
FormRun run_loan_form(appdata::RunSession& session, const FormRunOptions& options);

// Tells on stderr what the run has not told there itself (a halt's message; after desktop
// windows, each failed delivery again, for the terminal or the scheduler's log) and returns
// the exit code of the outcome.
int report_outcome(const FormRun& run);

// The exit code of `outcome`, or of the interrupting signal when one arrived (told on stderr
// when the outcome does not say so already).
int finish_outcome(runtime::Outcome outcome);

}  // namespace app::host
