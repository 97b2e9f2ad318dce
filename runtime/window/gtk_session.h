// The desktop backend's hold on GTK: the display it watches and the nested main-context
// iterations through which its windows run while the procedure keeps the thread.
//
// One thread: the one that opened the display.
#pragma once

#include <gtk/gtk.h>

namespace runtime::window::gtk {

// Starts watching `display`: when its connection breaks, display_lost() turns true instead
// of the process ending.
void watch_display(GdkDisplay* display);

// Returns true iff the watched display has gone away; GTK must not be used after that.
bool display_lost();

// Runs main-context iterations until `done` is true or the display is lost.
void iterate_until(const bool& done);

// Processes the events that are ready now, without waiting.
void process_pending_events();

// Processes events until `window` is on screen (at most a moment), then moves it to the
// middle of its monitor where the windowing system allows it (X11).
void show_centred(GtkWindow* window);

}  // namespace runtime::window::gtk
