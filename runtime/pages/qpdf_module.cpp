// The entry of the qpdf module (libruntime_pages_qpdf.so): the rewrite of qpdf_rewrite.h behind
// a C function, so that the program loads qpdf, and the crypto and image libraries it pulls in,
// only when a run writes a PDF (pdf_rewrite.cpp). Built as C++17 with the other files that
// include qpdf's headers; nothing thrown crosses the function.
#include <exception>
#include <string>

#include "runtime/pages/qpdf_rewrite.h"

// Rewrites the `size` bytes at `pdf` as `how` says into `out`: 0 when done, 1 when the archive
// form refuses the document, 2 when qpdf cannot read or write it; `error` then says why.
extern "C" int voska_rewrite_with_qpdf(const char* pdf, unsigned long size, const runtime::pages::QpdfRewrite* how,
                                       std::string* out, std::string* error) {
  try {
    *out = runtime::pages::rewrite_with_qpdf(std::string_view(pdf, size), *how);
    return 0;
  } catch (const runtime::pages::ArchiveRefusal& refusal) {
    *error = refusal.what();
    return 1;
  } catch (const std::exception& e) {
    *error = e.what();
    return 2;
  } catch (...) {
    *error = "error desconocido";
    return 2;
  }
}
