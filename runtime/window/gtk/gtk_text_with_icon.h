// The body shared by the message box and the notice: a padded column holding an icon beside
// a text that keeps short messages on one line and wraps long ones.
#pragma once

#include <gtk/gtk.h>

#include <string_view>

namespace runtime::window::gtk {

// Returns the column (the caller appends its buttons to it); the text label is named "texto".
GtkWidget* text_with_icon(std::string_view text, const char* icon_name, int icon_size, int spacing);

}  // namespace runtime::window::gtk
