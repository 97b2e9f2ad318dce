// Renderers: page metafiles to PDF, PostScript and PNG through cairo surfaces.
//
// Each page keeps its own paper size (a landscape page stays landscape). A page file that
// cannot be read stops the rendering with an error naming it; nothing partial is returned.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/status.h"

namespace runtime::report {

// The pages in `page_files`, in order, as one PDF document.
Result<std::string> render_pdf(const std::vector<std::string>& page_files);
// The same as one PostScript document.
Result<std::string> render_postscript(const std::vector<std::string>& page_files);
// One page as a PNG image of `dots_per_inch`, on white.
Result<std::string> render_png(const std::string& page_file, double dots_per_inch);

}  // namespace runtime::report
