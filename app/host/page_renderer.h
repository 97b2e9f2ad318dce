// The preview's page drawing: the report engine's page player handed to the window layer.
#pragma once

#include "runtime/pages/cairo_fonts.h"
#include "runtime/window/page_painter.h"

namespace app::host {

// Draws and measures the report engine's page metafiles, drawing texts with `faces` (the run's),
// which must outlive the renderer.
runtime::window::PageRenderer page_metafile_renderer(runtime::pages::FontFaces& faces);

}  // namespace app::host
