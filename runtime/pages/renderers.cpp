/*
 * Renders one page metafile into an in-memory cairo image and returns the image as PNG bytes. The
 * page's size in its own units is turned into pixels, the page is drawn through a context scaled
 * by the same factor, and cairo then streams the PNG into a string.
 */
#include "runtime/pages/renderers.h"

#include <cairo.h>

#include <cmath>
#include <memory>

#include "runtime/pages/metafile.h"
#include "runtime/pages/page.h"
#include "runtime/pages/player.h"

namespace runtime::pages {
namespace {

// Called by cairo for each piece of the PNG; `closure` is the string that gathers them in order.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

}  // namespace

Result<std::string> render_png(const std::string& page_file, double dots_per_inch, FontFaces& faces) {
  Result<Page> page = read_metafile_file(page_file);
  if (!page) return page.status();
  const double scale = dots_per_inch / kUnitsPerInch;
  // At least one pixel each way, so that a tiny page at a low resolution still has an image to
  // draw on.
  const int width = std::max(1, static_cast<int>(std::lround(page->width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(page->height * scale)));
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return Status::error("No se pudo crear la imagen de la página");
  }
  {
    // The white comes before the page because a new RGB24 image starts black. The block ends the
    // context, and with it the drawing, before the image is encoded.
    ContextPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    if (Status drawn = draw_page(cr.get(), *page, faces); !drawn) return Status::error(drawn.message() + " " + page_file);
  }
  std::string out;
  if (cairo_surface_write_to_png_stream(surface.get(), append_to_string, &out) != CAIRO_STATUS_SUCCESS) {
    return Status::error("No se pudo escribir la imagen de la página");
  }
  return out;
}

}  // namespace runtime::pages
