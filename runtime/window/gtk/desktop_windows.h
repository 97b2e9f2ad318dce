// The desktop backend on GTK 4 (library runtime_window_gtk): a modal message box, the
// output-device dialog in Spanish, the progress window built from its layout, and the
// preview window with page navigation, zoom, "Imprimir" and "Cerrar".
//
// The run is not event-driven: modal windows and yield() run nested iterations of the
// default main context. Use it from the thread that created it.
#pragma once

#include <memory>

#include "runtime/window/page_painter.h"
#include "runtime/window/window_system.h"

namespace runtime::window::gtk {

// Opens the display and returns the desktop backend; `pages` draws the preview's pages.
// Returns nullptr, after a message on stderr, when no display can be opened: the host then
// falls back to the batch backend.
std::unique_ptr<WindowSystem> make_desktop_windows(PageRenderer pages);

}  // namespace runtime::window::gtk
