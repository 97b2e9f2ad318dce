/*
 * Pairs two lambdas into one PageRenderer: one plays a page file onto a cairo context, the other
 * reads the file's size in inches.
 */
#include "app/page_renderer.h"

#include "runtime/pages/metafile.h"
#include "runtime/pages/page.h"
#include "runtime/pages/player.h"

namespace app {

runtime::window::PageRenderer page_metafile_renderer() {
  // Page files are in thousandths of an inch.
  auto paint = [](cairo_t* cr, const std::string& page_file, double scale) {
    cairo_save(cr);
    cairo_scale(cr, scale / runtime::report::kUnitsPerInch, scale / runtime::report::kUnitsPerInch);
    // The status is kept rather than returned at once, so cairo_restore undoes the scaling even
    // when playing fails.
    runtime::Status drawn = runtime::report::play_page_file(cr, page_file);
    cairo_restore(cr);
    return drawn;
  };
  auto measure = [](const std::string& page_file) -> runtime::Result<runtime::window::PageSize> {
    runtime::Result<runtime::report::Page> page = runtime::report::read_metafile_file(page_file);
    if (!page) return page.status();
    // A width of 8500 gives 8.5; the casts make this a floating-point division.
    return runtime::window::PageSize{static_cast<double>(page->width) / runtime::report::kUnitsPerInch,
                                     static_cast<double>(page->height) / runtime::report::kUnitsPerInch};
  };
  return runtime::window::PageRenderer(paint, measure);
}

}  // namespace app
