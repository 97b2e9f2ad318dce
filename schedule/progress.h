// What the schedule engine needs of the progress display and of the user's attention.
//
// The engine runs one progress update per ledger row and per projected turn, and sets the
// window's title and two texts; the form output room implements this with the progress
// counters and the window layer. Calls come from the procedure's thread only; a text passed
// is valid only during the call (the engine reuses its buffer), so a display keeps a copy.
#pragma once

#include <string_view>

namespace schedule {

class Progress {
 public:
  virtual ~Progress() = default;
  // Sets the progress window's title.
  virtual void set_title(std::string_view title) = 0;
  // Sets the text of "?PROGRESS:USERSTRING" (the upper line).
  virtual void set_user_string(std::string_view text) = 0;
  // Sets the text of "?PROGRESS:PCTTEXT" (the lower line).
  virtual void set_pct_text(std::string_view text) = 0;
  // Counts one unit of work and repaints when the whole percentage changes.
  virtual void update() = 0;
  // Lets the window system process pending events.
  virtual void yield() = 0;
  // Tells the user something went wrong with the loan's data; the run goes on.
  virtual void warn(std::string_view message) = 0;
};

}  // namespace schedule
