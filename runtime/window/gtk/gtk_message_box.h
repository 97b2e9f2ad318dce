// The modal message box on the desktop.
#pragma once

#include <string_view>

namespace runtime::window::gtk {

// Shows `text` with the question icon, an empty caption and one "Aceptar" button, and
// returns when the user closes it. The window is named "voska-message-box", its button
// "aceptar".
void run_message_box(std::string_view text);

}  // namespace runtime::window::gtk
