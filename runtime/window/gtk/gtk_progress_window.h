// The progress window on the desktop, built from its layout.
#pragma once

#include <memory>

#include "runtime/window/progress_window.h"
#include "runtime/window/window_layout.h"

namespace runtime::window::gtk {

// A GTK window with the layout's controls at their places (dialog units converted with the
// window's font). Its widgets are named after the controls ("?PROGRESS:THERMOMETER"); the
// window is named "voska-progress". Closing it from the desktop is refused: the run owns it.
// Its button ("?PROGRESS:CANCEL") asks the run to end as cancelled and greys out.
std::unique_ptr<ProgressWindow> make_progress_window(const WindowLayout& layout);

}  // namespace runtime::window::gtk
