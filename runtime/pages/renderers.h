// A page metafile as a PNG image, for the preview. The PDF and PostScript documents are drawn
// page by page as a report ends them (document_render.h).
//
// The page keeps its own paper size (a landscape page stays landscape). A page file that
// cannot be read stops the rendering with an error naming it; nothing partial is returned.
#pragma once

#include <string>

#include "runtime/core/status.h"
#include "runtime/pages/cairo_fonts.h"

namespace runtime::pages {

// One page as a PNG image of `dots_per_inch`, on white.
Result<std::string> render_png(const std::string& page_file, double dots_per_inch, FontFaces& faces);

}  // namespace runtime::pages
