// ProgressWindow: the window that shows which phase of a run is working and how far it got.
//
// Built from a WindowLayout by WindowSystem::create_progress_window. Created closed;
// destroying it closes it. Used from the thread that runs the windows. Its button, where a
// backend shows one, asks the run to end as cancelled (cancel_requested).
#pragma once

#include <string_view>

namespace runtime::window {

class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;

  // Shows the window (a second open does nothing).
  virtual void open() = 0;
  // Hides the window; it may be opened again.
  virtual void close() = 0;
  // Sets the window's title.
  virtual void set_title(std::string_view title) = 0;
  // Sets the text of the control named `control_name` ("?PROGRESS:USERSTRING",
  // "?PROGRESS:PCTTEXT"); an unknown name is ignored.
  virtual void set_text(std::string_view control_name, std::string_view text) = 0;
  // Sets the value bound to the bar (0..100, clamped); the screen shows it at the next
  // redisplay.
  virtual void set_percent(int percent) = 0;
  // Refreshes every control from its current value.
  virtual void redisplay() = 0;
  // Whether the user pressed the window's cancel button. A press is seen while the window
  // system handles events (a redisplay, a yield); the run ends at its next step.
  virtual bool cancel_requested() const { return false; }
};

}  // namespace runtime::window
