// A PDF or PostScript document written page by page through a cairo surface, into memory.
//
// Each page keeps its own paper size (a landscape page stays landscape); the first page's size
// opens the surface. A PDF is finished by its rewrite (pdf_rewrite.h): with the document's
// information (its title and author, the creator "voska", the run's moment as its dates) and,
// for the archive's format (PDF/A), as PDF/A-1b. A report's document is written through this by
// its DocumentRender (document_render.h). One thread at a time.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "runtime/core/status.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/document_info.h"
#include "runtime/pages/page.h"

namespace runtime::pages {

// PDF, the archive's PDF (PDF/A-1b) or PostScript.
enum class DocumentFormat { kPdf, kPdfA, kPostScript };

class DocumentWriter {
 public:
  // Draws its texts with `faces`, which must outlive it; the document says `info` of itself.
  DocumentWriter(DocumentFormat format, FontFaces& faces, DocumentInfo info = {})
      : format_(format), faces_(faces), info_(std::move(info)) {}
  ~DocumentWriter();
  DocumentWriter(const DocumentWriter&) = delete;
  DocumentWriter& operator=(const DocumentWriter&) = delete;

  // Draws `page` as the next page. A page that fails to draw ends the document: the error
  // names `file` (the page's file), and the document takes no more pages.
  Status add_page(const Page& page, std::string_view file);
  // Ends the document and returns it; an error when it has no page or a page failed.
  Result<std::string> finish();

 private:
  DocumentFormat format_;
  FontFaces& faces_;
  DocumentInfo info_;
  cairo_surface_t* surface_ = nullptr;  // from the first page on
  std::string out_;                     // the document, as cairo writes it
  bool failed_ = false;
};

}  // namespace runtime::pages
