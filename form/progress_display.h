// The progress counters of a run and the progress update.
//
// One ProgressDisplay serves every phase of a call: the ledger load and the projection (one
// phase, measured against the size of the loan master table) and the printing of the form
// (measured against the rows of the schedule). The bar moves only when the whole percentage
// changes, so a phase of many units repaints at most 100 times. Every update and yield is an
// interruption point: a signal that asked the run to end halts it there
// (runtime/core/interruption.h), and so does the progress window's cancel button, as a cancel.
// Used from the procedure's thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/window/progress_window.h"
#include "runtime/window/window_system.h"
#include "schedule/progress.h"

namespace form {

struct ProgressCounters {
  uint8_t shown_percent = 0;       // the value bound to ?PROGRESS:THERMOMETER
  int32_t records_to_process = 0;  // units of work of the current phase
  uint8_t percent = 0;             // last computed percentage, 0..100
  int32_t records_processed = 0;   // units done so far in the current phase
};

class ProgressDisplay : public schedule::Progress {
 public:
  ProgressDisplay(ProgressCounters& counters, runtime::window::ProgressWindow& window,
                  runtime::window::WindowSystem& windows)
      : counters_(counters), window_(window), windows_(windows) {}

  // Starts a phase of `records_to_process` units: records processed and percent go to 0;
  // the shown percent stays, so the bar does not jump back until the first update.
  void start_phase(int32_t records_to_process);
  // Counts one unit and repaints when the whole percentage changes. The fraction of the
  // percentage is dropped; a phase of 0 units counts as complete.
  void progress_update();

  // Ends the run as cancelled by its user (a halt with the outcome kCancelled) when the
  // progress window's cancel button was pressed; returns otherwise.
  void check_cancel() const;

  void set_title(std::string_view title) override;
  void set_user_string(std::string_view text) override;
  void set_pct_text(std::string_view text) override;
  void update() override { progress_update(); }
  void yield() override;
  void warn(std::string_view message) override;

 private:
  ProgressCounters& counters_;
  runtime::window::ProgressWindow& window_;
  runtime::window::WindowSystem& windows_;
};

}  // namespace form
