// The preview window on the desktop.
#pragma once

#include <string>
#include <vector>

#include "runtime/window/page_painter.h"
#include "runtime/window/preview_options.h"

namespace runtime::window::gtk {

// Shows `page_files` one page at a time, drawn by `pages`, with page navigation (buttons,
// and the keys Page Up/Down, arrows, Home, End), zoom (buttons, and + - 0 W), "n / total",
// "Imprimir" and "Cerrar". Returns true iff the user pressed "Imprimir"; "Cerrar", Escape
// or closing the window answer false. The window is named "voska-preview"; its controls
// "primera", "anterior", "pagina", "siguiente", "ultima", "alejar", "acercar",
// "pagina-completa", "ancho-pagina", "zoom", "imprimir", "cerrar" and "hoja" (the page).
bool run_preview_window(const PageRenderer& pages, const std::vector<std::string>& page_files,
                        const PreviewOptions& options);

}  // namespace runtime::window::gtk
