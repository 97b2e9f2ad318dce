#include "app/page_renderer.h"

#include "runtime/pages/metafile.h"
#include "runtime/pages/player.h"

namespace app {

runtime::window::PageRenderer page_metafile_renderer() {
  // Page files are in thousandths of an inch.
  auto paint = [](cairo_t* cr, const std::string& page_file, double scale) {
    cairo_save(cr);
    cairo_scale(cr, scale / 1000.0, scale / 1000.0);
    runtime::Status drawn = runtime::report::play_page_file(cr, page_file);
    cairo_restore(cr);
    return drawn;
  };
  auto measure = [](const std::string& page_file) -> runtime::Result<runtime::window::PageSize> {
    runtime::Result<runtime::report::Page> page = runtime::report::read_metafile_file(page_file);
    if (!page) return page.status();
    return runtime::window::PageSize{page->width / 1000.0, page->height / 1000.0};
  };
  return runtime::window::PageRenderer(paint, measure);
}

}  // namespace app
