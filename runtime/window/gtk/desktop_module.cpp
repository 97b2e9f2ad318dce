/*
 * Exports a C-linkage factory; the caller owns the result, null without a display.
 */
#include "runtime/window/desktop_module.h"

#include "runtime/window/gtk/desktop_windows.h"

extern "C" runtime::window::WindowSystem* voska_make_desktop_windows(const runtime::window::PageRenderer* pages) {
  return runtime::window::gtk::make_desktop_windows(*pages).release();
}
