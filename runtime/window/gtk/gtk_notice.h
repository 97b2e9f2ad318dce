// A notice on the desktop that does not hold the run.
#pragma once

#include <string_view>

namespace runtime::window::gtk {

// Shows `text` in a small window titled "Aviso" with a "Cerrar" button and returns at
// once; the window stays until the user closes it. Named "voska-notice".
void show_notice(std::string_view text);

}  // namespace runtime::window::gtk
