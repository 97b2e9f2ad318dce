// Helpers for the desktop window tests: find windows and widgets by name, act from inside
// a window's nested loop, and save a window as a PNG for a person to review.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace voska_testing {

// The shown top-level window named `name`, or nullptr.
GtkWidget* find_window(const std::string& name);

// The widget named `name` inside `root` (itself included), or nullptr.
GtkWidget* find_widget(GtkWidget* root, const std::string& name);

// Runs `action` once from the main loop, after `milliseconds`.
void after(int milliseconds, std::function<void()> action);

// Waits until the window named `name` is shown and has drawn itself, then runs `action`
// with it; gives up (runs `action` with nullptr) after a few seconds.
void when_shown(const std::string& name, const std::function<void(GtkWidget*)>& action);

// Saves what `window` shows to $VOSKA_BINARY_DIR/screenshots/<file> (or ./screenshots).
// Returns the path, or an empty text when it could not be written.
std::string save_screenshot(GtkWidget* window, const std::string& file);

// Presses `button` as a click would.
void click(GtkWidget* button);

}  // namespace voska_testing
