// The page player: draws a Page, or a page metafile, onto a cairo context.
//
// The context's user space must be in page units (thousandths of an inch, origin at the
// paper's top-left corner); the renderers set that scale. Drawing leaves the context's
// state as it found it.
#pragma once

#include <cairo.h>

#include <string>

#include "runtime/core/status.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/page.h"

namespace runtime::pages {

// Draws `page` onto `cr`. Texts show by the rule of runtime/values/printable.h. Returns an
// error when the context ends in an error state (it then draws nothing more) or a text could
// not be drawn. Texts are drawn with `faces`.
Status draw_page(cairo_t* cr, const Page& page, FontFaces& faces);

// Reads the page metafile at `path` and draws it; a file that is missing, truncated or
// malformed gives an error and draws nothing, and a failure of the drawing names the file.
Status play_page_file(cairo_t* cr, const std::string& path, FontFaces& faces);

}  // namespace runtime::pages
