#include "runtime/window/gtk/gtk_session.h"

#include <glib-unix.h>

#include "runtime/core/interruption.h"

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>
#endif

namespace runtime::window::gtk {

namespace {

bool g_display_lost = false;
Recovery* g_recovery = nullptr;

// A ready-made batch of events is at most this many iterations, so that a source that
// keeps itself ready (an animation) cannot hold the procedure.
constexpr int kMaxPendingIterations = 200;

#ifdef GDK_WINDOWING_X11
// Xlib calls these when the connection to the X server breaks. GTK's own handler ends the
// process; we only take note, and the backend stops using the display.
int on_x_io_error(Display*) {
  g_display_lost = true;
  if (g_recovery != nullptr) siglongjmp(g_recovery->point, 1);
  return 0;
}
void on_x_io_error_exit(Display*, void*) { g_display_lost = true; }
#endif

void on_display_closed(GdkDisplay*, gboolean, gpointer) { g_display_lost = true; }

// A signal asked the run to end: the wait in progress wakes up and ends (the run halts at its
// next interruption point). Once is enough: the flag stays.
gboolean on_interruption(gint, GIOCondition, gpointer) { return G_SOURCE_REMOVE; }

bool interrupted() { return runtime::interruption_signal() != 0; }

gboolean on_wait_over(gpointer data) {
  *static_cast<bool*>(data) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

void watch_display(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    XSetIOErrorHandler(on_x_io_error);
    XSetIOErrorExitHandler(gdk_x11_display_get_xdisplay(display), on_x_io_error_exit, nullptr);
  }
#endif
  g_signal_connect(display, "closed", G_CALLBACK(on_display_closed), nullptr);
  if (const int wake = runtime::interruption_fd(); wake >= 0) g_unix_fd_add(wake, G_IO_IN, on_interruption, nullptr);
}

bool display_lost() { return g_display_lost; }

bool enter_recovery(Recovery* recovery) {
  if (g_recovery != nullptr) return false;
  g_recovery = recovery;
  return true;
}

void leave_recovery(Recovery* recovery) {
  if (g_recovery == recovery) g_recovery = nullptr;
}

void iterate_until(const bool& done) {
  while (!done && !g_display_lost && !interrupted()) g_main_context_iteration(nullptr, TRUE);
}

void process_pending_events() {
  for (int i = 0; i < kMaxPendingIterations && !g_display_lost && !interrupted(); ++i) {
    if (!g_main_context_iteration(nullptr, FALSE)) break;
  }
}

void show_centred(GtkWindow* window) {
  gtk_window_present(window);
  bool waited = false;
  guint timer = g_timeout_add(1000, on_wait_over, &waited);
  while (!waited && !g_display_lost && !interrupted() && !gtk_widget_get_mapped(GTK_WIDGET(window))) {
    g_main_context_iteration(nullptr, TRUE);
  }
  if (!waited) g_source_remove(timer);
  if (g_display_lost || !gtk_widget_get_mapped(GTK_WIDGET(window))) return;
  process_pending_events();  // the first frame gives the window its size
#ifdef GDK_WINDOWING_X11
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (surface != nullptr && GDK_IS_X11_DISPLAY(display)) {
    GdkMonitor* monitor = gdk_display_get_monitor_at_surface(display, surface);
    if (monitor == nullptr) return;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    int width = gdk_surface_get_width(surface);
    int height = gdk_surface_get_height(surface);
    XMoveWindow(gdk_x11_display_get_xdisplay(display), gdk_x11_surface_get_xid(surface),
                area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  }
#endif
}

}  // namespace runtime::window::gtk
