/*
 * Wraps two lambdas as the window layer's renderer: one plays a page file onto a cairo context,
 * the other reads the file just to give its size in inches.
 */
#include "app/host/page_renderer.h"

#include "runtime/pages/metafile.h"
#include "runtime/pages/page.h"
#include "runtime/pages/player.h"

namespace app::host {

runtime::window::PageRenderer page_metafile_renderer(runtime::pages::FontFaces& faces) {
  // Page files are in thousandths of an inch.
  auto paint = [&faces](cairo_t* cr, const std::string& page_file, double scale) {
    cairo_save(cr);
    // At thousandths of an inch, a `scale` of 96 dots an inch becomes 0.096 per page unit.
    cairo_scale(cr, scale / runtime::pages::kUnitsPerInch, scale / runtime::pages::kUnitsPerInch);
    // The status is kept until after the restore, so that a failed page too leaves the caller's
    // context unscaled.
    runtime::Status drawn = runtime::pages::play_page_file(cr, page_file, faces);
    cairo_restore(cr);
    return drawn;
  };
  auto measure = [](const std::string& page_file) -> runtime::Result<runtime::window::PageSize> {
    runtime::Result<runtime::pages::Page> page = runtime::pages::read_metafile_file(page_file);
    if (!page) return page.status();
    return runtime::window::PageSize{static_cast<double>(page->width) / runtime::pages::kUnitsPerInch,
                                     static_cast<double>(page->height) / runtime::pages::kUnitsPerInch};
  };
  return runtime::window::PageRenderer(paint, measure);
}

}  // namespace app::host
