/*
 * Paints a stored page onto a white bitmap at a given resolution and can encode the result as PNG.
 * render_page owns the surface until drawing succeeds, then hands it to its caller; write_page_png
 * destroys it once the PNG bytes are in memory. The file is touched only after both drawing and
 * encoding succeeded.
 */
#include "runtime/window/page_image.h"

#include <cmath>

#include "runtime/files/file_replacement.h"

namespace runtime::window {

Result<cairo_surface_t*> render_page(const PageRenderer& pages, const std::string& page_file,
                                     double pixels_per_inch) {
  if (!pages.paint) return Status::error("No hay con qué dibujar las páginas de la vista previa");
  PageSize size = pages.size_of(page_file);
  // Rounded to whole pixels: a letter page at 96 per inch gives 816 by 1056.
  int width = static_cast<int>(std::lround(size.width_inches * pixels_per_inch));
  int height = static_cast<int>(std::lround(size.height_inches * pixels_per_inch));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // A new RGB24 surface starts black, so the paper is painted first; the source then returns to
  // black for painters that set no colour.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  Status drawn = pages.paint(cr, page_file, pixels_per_inch);
  cairo_destroy(cr);
  if (!drawn.is_ok()) {
    cairo_surface_destroy(surface);
    return drawn;
  }
  // Completes pending drawing, so the caller may read the pixels directly.
  cairo_surface_flush(surface);
  return surface;
}

namespace {

// Cairo may call this many times, with consecutive pieces of the PNG.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Status write_page_png(const PageRenderer& pages, const std::string& page_file,
                      const std::string& png_path, double pixels_per_inch) {
  Result<cairo_surface_t*> surface = render_page(pages, page_file, pixels_per_inch);
  if (!surface.is_ok()) return surface.status();
  std::string png;
  const cairo_status_t encoded = cairo_surface_write_to_png_stream(*surface, append_to_string, &png);
  cairo_surface_destroy(*surface);
  if (encoded != CAIRO_STATUS_SUCCESS) return Status::error("No se pudo formar la imagen " + png_path);
  // Replaced whole, like every file written here: never half an image under its name.
  if (Status written = files::replace_file(png_path, png); !written) {
    return Status::error("No se pudo escribir la imagen " + png_path + ": " + written.message());
  }
  return Status::ok();
}

}  // namespace runtime::window
