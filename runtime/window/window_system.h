// WindowSystem: the windows a run shows, behind one interface with two backends: the
// desktop (GTK 4, runtime/window/desktop_windows.h) and batch (no display: answers given by
// the host, messages and a progress line on stderr, runtime/window/batch_windows.h).
//
// The run is not event-driven: every call returns when its window is done, and yield()
// lets the window system catch up during long loops. Each run's session holds the backend its
// run shows windows with (appdata/run_session.h); a backend is used from that run's thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/window/device_choice.h"
#include "runtime/window/preview_options.h"
#include "runtime/window/progress_window.h"
#include "runtime/window/window_layout.h"

namespace runtime::window {

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Shows `text` in a modal box with an empty caption, the question icon and one OK button;
  // returns when the user closes it.
  virtual void message_box(std::string_view text) = 0;
  // Shows a notice that does not stop the run.
  virtual void warning(std::string_view text) = 0;
  // Asks for the output device. Returns nullopt when the user cancels.
  virtual std::optional<DeviceChoice> device_dialog(const DeviceDialogRequest& request) = 0;
  // Whether device_dialog shows a dialog that offers the request's printers. A backend whose
  // answers were given beforehand shows none: its caller may leave the printers out, and need
  // not ask CUPS for them.
  virtual bool shows_device_dialog() const { return true; }
  // Builds a progress window from `layout`; it starts closed.
  virtual std::unique_ptr<ProgressWindow> create_progress_window(const WindowLayout& layout) = 0;
  // Shows the pages stored in `page_files`, in order. Returns true iff the user chose to print.
  virtual bool preview(const std::vector<std::string>& page_files, const PreviewOptions& options) = 0;
  // What preview() answers when its answer was given beforehand (a signal that ends the run
  // first aside); nullopt when a user gives it. Pages that will not print need not be drawn.
  virtual std::optional<bool> preview_answer() const { return std::nullopt; }
  // Processes the pending events, so that windows repaint during a long loop.
  virtual void yield() = 0;
  // Ends any event processing still pending for the windows of this layer.
  virtual void end_pending_events() = 0;
};

}  // namespace runtime::window
