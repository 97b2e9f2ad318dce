// Draws one page into a cairo image, on white paper.
#pragma once

#include <cairo.h>

#include <string>

#include "runtime/core/status.h"
#include "runtime/window/page_painter.h"

namespace runtime::window {

// Returns a new image surface of the page stored in `page_file` at `pixels_per_inch`
// (the caller destroys it), or the painter's error.
Result<cairo_surface_t*> render_page(const PageRenderer& pages, const std::string& page_file,
                                     double pixels_per_inch);

// Writes the page stored in `page_file` as a PNG file at `png_path`.
Status write_page_png(const PageRenderer& pages, const std::string& page_file,
                      const std::string& png_path, double pixels_per_inch);

}  // namespace runtime::window
