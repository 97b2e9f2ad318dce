/*
 * Turns pages into one PDF or PostScript document held in memory. The first page opens a cairo
 * surface that streams its output into out_, and later pages draw on that same surface, each
 * through a context of its own. Finishing the surface makes cairo write what it still holds; only
 * then is the PostScript date replaced or the PDF passed through its rewrite. A page that fails
 * sets failed_, after which neither add_page nor finish gives anything but an error.
 */
#include "runtime/pages/document_writer.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <ctime>
#include <memory>

#include "runtime/core/run_clock.h"
#include "runtime/pages/pdf_rewrite.h"
#include "runtime/pages/player.h"

namespace runtime::pages {
namespace {

constexpr double kPointsPerUnit = static_cast<double>(kPointsPerInch) / kUnitsPerInch;

// `closure` is the writer's out_, so the writer must stay at one address while its surface lives;
// the deleted copy operations keep it there.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// cairo dates a PostScript document by the clock when it writes it; the document carries the
// run's moment instead, in the same form ("Wed Dec 23 21:36:56 2026").
void stamp_postscript_date(std::string& document) {
  // The leading newline ties the match to the start of a line. A document without the field, or
  // without a line end after it, is left as it is.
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

}  // namespace

DocumentWriter::~DocumentWriter() {
  // Destroying an unfinished surface may still write to out_, which is alive here because members
  // are destroyed after this body.
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

Status DocumentWriter::add_page(const Page& page, std::string_view file) {
  if (failed_) return Status::error("El documento ya terminó con un error");
  const double width = page.width * kPointsPerUnit;
  const double height = page.height * kPointsPerUnit;
  if (surface_ == nullptr) {
    // The information cairo would write is written by the rewrite (pdf_rewrite.h).
    surface_ = format_ == DocumentFormat::kPostScript
                   ? cairo_ps_surface_create_for_stream(append_to_string, &out_, width, height)
                   : cairo_pdf_surface_create_for_stream(append_to_string, &out_, width, height);
  }
  // The size must be set before anything is drawn on the page. kPdfA takes the PDF branch too.
  if (format_ != DocumentFormat::kPostScript) {
    cairo_pdf_surface_set_size(surface_, width, height);
  } else {
    cairo_ps_surface_set_size(surface_, width, height);
  }
  const std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface_));
  cairo_scale(cr.get(), kPointsPerUnit, kPointsPerUnit);
  Status drawn = draw_page(cr.get(), page, faces_);
  // Ends the page even when drawing failed, and comes before the status check so that its own
  // errors are caught as well.
  cairo_show_page(cr.get());
  // Checked after every page: a context in an error state leaves the rest of the document blank.
  if (drawn && cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    drawn = Status::error(std::string("No se pudo dibujar la página: ") + cairo_status_to_string(cairo_status(cr.get())));
  }
  if (drawn) return Status::ok();
  failed_ = true;
  cairo_surface_finish(surface_);
  return Status::error(drawn.message() + " " + std::string(file));
}

Result<std::string> DocumentWriter::finish() {
  if (failed_) return Status::error("El documento terminó con un error");
  if (surface_ == nullptr) return Status::error("No hay páginas para imprimir");
  cairo_surface_finish(surface_);
  // Errors from writing the document's end show only once the surface is finished.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    return Status::error(std::string("No se pudo generar el documento: ") +
                         cairo_status_to_string(cairo_surface_status(surface_)));
  }
  std::string document = std::move(out_);
  out_.clear();
  if (format_ == DocumentFormat::kPostScript) {
    stamp_postscript_date(document);
    return document;
  }
  return rewrite_pdf(document, info_, run_moment(),
                     format_ == DocumentFormat::kPdfA ? PdfConformance::kPdfA1b : PdfConformance::kPlain);
}

}  // namespace runtime::pages
