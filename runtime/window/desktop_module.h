// The desktop backend as a module loaded on demand: a batch run never loads GTK and the
// libraries it brings, which would cost every run a large part of its start-up time.
#pragma once

#include <memory>

#include "runtime/window/page_painter.h"
#include "runtime/window/window_system.h"

// The module's entry point (in runtime_window_gtk): make_desktop_windows behind C linkage.
extern "C" runtime::window::WindowSystem* voska_make_desktop_windows(const runtime::window::PageRenderer* pages);

namespace runtime::window {

// The module's file name, found through the program's RUNPATH (its library folder).
inline constexpr const char* kDesktopModule = "libruntime_window_gtk.so";

// Loads the desktop module and returns its backend; nullptr, after a message on stderr, when
// the module cannot be loaded or no display can be opened.
std::unique_ptr<WindowSystem> load_desktop_windows(const PageRenderer& pages);

}  // namespace runtime::window
