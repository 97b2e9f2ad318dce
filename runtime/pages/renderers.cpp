#include "runtime/pages/renderers.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string_view>

#include "runtime/core/run_clock.h"
#include "runtime/pages/metafile.h"
#include "runtime/pages/page.h"
#include "runtime/pages/player.h"

namespace runtime::report {
namespace {

constexpr double kPointsPerUnit = static_cast<double>(kPointsPerInch) / kUnitsPerInch;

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

enum class Format { kPdf, kPostScript };

// cairo dates a PostScript document by the clock when it writes it; the document carries the
// run's moment instead, in the same form ("Wed Dec 23 21:36:56 2026").
void stamp_postscript_date(std::string& document) {
  constexpr std::string_view kField = "\n%%CreationDate: ";
  const size_t field = document.find(kField);
  if (field == std::string::npos) return;
  const size_t start = field + kField.size();
  const size_t end = document.find('\n', start);
  if (end == std::string::npos) return;
  const std::tm t = run_moment().parts();
  char date[64];
  std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &t);
  document.replace(start, end - start, date);
}

Result<std::string> render_document(const std::vector<std::string>& page_files, Format format) {
  // Every page is read first, so a bad file stops the work before any output exists.
  std::vector<Page> pages;
  for (const std::string& file : page_files) {
    Result<Page> page = read_metafile_file(file);
    if (!page) return page.status();
    pages.push_back(std::move(*page));
  }
  if (pages.empty()) return Status::error("No hay páginas para imprimir");
  std::string out;
  const double width = pages.front().width * kPointsPerUnit;
  const double height = pages.front().height * kPointsPerUnit;
  SurfacePtr surface(format == Format::kPdf
                         ? cairo_pdf_surface_create_for_stream(append_to_string, &out, width, height)
                         : cairo_ps_surface_create_for_stream(append_to_string, &out, width, height));
  if (format == Format::kPdf) {
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "voska");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, run_moment().iso_utc().c_str());
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    const Page& page = pages[i];
    const double w = page.width * kPointsPerUnit;
    const double h = page.height * kPointsPerUnit;
    if (format == Format::kPdf) {
      cairo_pdf_surface_set_size(surface.get(), w, h);
    } else {
      cairo_ps_surface_set_size(surface.get(), w, h);
    }
    ContextPtr cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), kPointsPerUnit, kPointsPerUnit);
    Status drawn = draw_page(cr.get(), page);
    cairo_show_page(cr.get());
    // Checked after every page: a context in an error state leaves the rest of the document blank.
    if (drawn && cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      drawn = Status::error(std::string("No se pudo dibujar la página: ") + cairo_status_to_string(cairo_status(cr.get())));
    }
    if (!drawn) {
      cairo_surface_finish(surface.get());
      return Status::error(drawn.message() + " " + page_files[i]);
    }
  }
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return Status::error(std::string("No se pudo generar el documento: ") +
                         cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  if (format == Format::kPostScript) stamp_postscript_date(out);
  return out;
}

}  // namespace

Result<std::string> render_pdf(const std::vector<std::string>& page_files) {
  return render_document(page_files, Format::kPdf);
}

Result<std::string> render_postscript(const std::vector<std::string>& page_files) {
  return render_document(page_files, Format::kPostScript);
}

Result<std::string> render_png(const std::string& page_file, double dots_per_inch) {
  Result<Page> page = read_metafile_file(page_file);
  if (!page) return page.status();
  const double scale = dots_per_inch / kUnitsPerInch;
  const int width = std::max(1, static_cast<int>(std::lround(page->width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(page->height * scale)));
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return Status::error("No se pudo crear la imagen de la página");
  }
  {
    ContextPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    if (Status drawn = draw_page(cr.get(), *page); !drawn) return Status::error(drawn.message() + " " + page_file);
  }
  std::string out;
  if (cairo_surface_write_to_png_stream(surface.get(), append_to_string, &out) != CAIRO_STATUS_SUCCESS) {
    return Status::error("No se pudo escribir la imagen de la página");
  }
  return out;
}

}  // namespace runtime::report
