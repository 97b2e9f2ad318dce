#include "runtime/window/page_image.h"

#include <cmath>

namespace runtime::window {

Result<cairo_surface_t*> render_page(const PageRenderer& pages, const std::string& page_file,
                                     double pixels_per_inch) {
  if (!pages.paint) return Status::error("No hay con qué dibujar las páginas de la vista previa");
  PageSize size = pages.size_of(page_file);
  int width = static_cast<int>(std::lround(size.width_inches * pixels_per_inch));
  int height = static_cast<int>(std::lround(size.height_inches * pixels_per_inch));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  Status drawn = pages.paint(cr, page_file, pixels_per_inch);
  cairo_destroy(cr);
  if (!drawn.is_ok()) {
    cairo_surface_destroy(surface);
    return drawn;
  }
  cairo_surface_flush(surface);
  return surface;
}

Status write_page_png(const PageRenderer& pages, const std::string& page_file,
                      const std::string& png_path, double pixels_per_inch) {
  Result<cairo_surface_t*> surface = render_page(pages, page_file, pixels_per_inch);
  if (!surface.is_ok()) return surface.status();
  cairo_status_t written = cairo_surface_write_to_png(*surface, png_path.c_str());
  cairo_surface_destroy(*surface);
  if (written != CAIRO_STATUS_SUCCESS) {
    return Status::error("No se pudo escribir la imagen " + png_path + ": " +
                         cairo_status_to_string(written));
  }
  return Status::ok();
}

}  // namespace runtime::window
