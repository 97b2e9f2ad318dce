/*
 * Counts units of work against a phase's total and shows the result in the progress window as a
 * whole percentage. The counts sit in a structure owned by the caller, and start_phase resets them
 * before the first update of a phase. Updates and yields both pass the signal check first and the
 * cancel check second, and either one can end the run before later steps happen.
 */
#include "form/progress_display.h"

#include "appdata/run_outcome.h"
#include "runtime/core/interruption.h"
#include "runtime/core/stop.h"

namespace form {

void ProgressDisplay::start_phase(int32_t records_to_process) {
  counters_.records_to_process = records_to_process;
  counters_.records_processed = 0;
  counters_.percent = 0;
}

void ProgressDisplay::progress_update() {
  // Each unit of work is a point where a signal, or the user, may end the run.
  runtime::check_interruption();
  check_cancel();
  ++counters_.records_processed;
  // Once at 100, units are still counted but nothing is computed or drawn until start_phase resets
  // percent.
  if (counters_.percent >= 100) return;
  int64_t percent = 100;
  if (counters_.records_to_process > 0) {
    // Whole percentages in integers are exact: processed * 100 / to_process, fraction dropped.
    percent = static_cast<int64_t>(counters_.records_processed) * 100 / counters_.records_to_process;
  }
  if (percent > 100) percent = 100;
  if (percent < 0) percent = 0;
  counters_.percent = static_cast<uint8_t>(percent);
  // With 300 units and 0 shown, units 1 and 2 give 0 and draw nothing; unit 3 gives 1 and
  // repaints.
  if (counters_.percent != counters_.shown_percent) {
    counters_.shown_percent = counters_.percent;
    window_.set_percent(counters_.shown_percent);
    window_.redisplay();
  }
}

void ProgressDisplay::set_title(std::string_view title) { window_.set_title(title); }

void ProgressDisplay::set_user_string(std::string_view text) { window_.set_text("?PROGRESS:USERSTRING", text); }

void ProgressDisplay::set_pct_text(std::string_view text) { window_.set_text("?PROGRESS:PCTTEXT", text); }

void ProgressDisplay::check_cancel() const {
  if (window_.cancel_requested()) runtime::stop(runtime::Outcome::kCancelled, appdata::kCancelledByUser);
}

void ProgressDisplay::yield() {
  windows_.yield();
  runtime::check_interruption();
  check_cancel();
}

void ProgressDisplay::warn(std::string_view message) { windows_.warning(message); }

}  // namespace form
