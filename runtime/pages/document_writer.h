// A PDF or PostScript document written page by page through a cairo surface, into memory.
//
// Each page keeps its own paper size (a landscape page stays landscape); the first page's size
// opens the surface. A report's document is written through this by its DocumentRender
// (document_render.h). One thread at a time.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "runtime/core/status.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/page.h"

namespace runtime::pages {

enum class DocumentFormat { kPdf, kPostScript };

class DocumentWriter {
 public:
  // Draws its texts with `faces`, which must outlive it.
  DocumentWriter(DocumentFormat format, FontFaces& faces) : format_(format), faces_(faces) {}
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
  cairo_surface_t* surface_ = nullptr;  // from the first page on
  std::string out_;                     // the document, as cairo writes it
  bool failed_ = false;
};

}  // namespace runtime::pages
