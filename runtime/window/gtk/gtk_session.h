// The desktop backend's hold on GTK: the display it watches and the nested main-context
// iterations through which its windows run while the procedure keeps the thread.
//
// One thread: the one that opened the display.
#pragma once

#include <gtk/gtk.h>

#include <setjmp.h>

namespace runtime::window::gtk {

// Starts watching `display`: when its connection breaks, display_lost() turns true instead
// of the process ending.
void watch_display(GdkDisplay* display);

// Returns true iff the watched display has gone away; GTK must not be used after that.
bool display_lost();

// Runs `work`, which uses GTK. Returns false when the display went away during it: then
// the work was abandoned where the connection broke (Xlib cannot go on from there, and
// GTK would act on the garbage of a failed request), and GTK must not be used again.
// Calls inside `work` share the outermost one's way back.
template <class Work>
bool run_guarded(Work&& work);

// Runs main-context iterations until `done` is true, the display is lost, or a signal asks
// the run to end (runtime/core/interruption.h): the window's answer is then "cancel".
void iterate_until(const bool& done);

// Processes the events that are ready now, without waiting.
void process_pending_events();

// Processes events until `window` is on screen (at most a moment), then moves it to the
// middle of its monitor where the windowing system allows it (X11).
void show_centred(GtkWindow* window);

// The way back out of a broken connection, set by the outermost run_guarded.
struct Recovery {
  sigjmp_buf point;
};
// Makes `recovery` the way back; returns false when an outer one is already set.
bool enter_recovery(Recovery* recovery);
void leave_recovery(Recovery* recovery);

// Runs `work` in a frame of its own: nothing it makes lives in run_guarded's, whose locals a
// jump back to its recovery point may leave clobbered.
template <class Work>
[[gnu::noinline]] void run_in_own_frame(Work& work) {
  work();
}

template <class Work>
bool run_guarded(Work&& work) {
  if (display_lost()) return false;
  Recovery recovery;
  if (sigsetjmp(recovery.point, 0) != 0) {
    leave_recovery(&recovery);
    return false;
  }
  bool outermost = enter_recovery(&recovery);
  run_in_own_frame(work);
  if (outermost) leave_recovery(&recovery);
  return !display_lost();
}

}  // namespace runtime::window::gtk
