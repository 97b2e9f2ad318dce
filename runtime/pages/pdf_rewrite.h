// cairo's PDF as voska writes it: rewritten through qpdf, in memory, with the document
// information a validator accepts and a document /ID derived from the content.
//
// cairo 1.16 writes the creation date without the "D:" of a PDF date and no modification date;
// the rewrite writes the information dictionary whole: the title and author given, the creator
// "voska", cairo's producer, and the creation and modification dates of the moment given, as
// "D:YYYYMMDDHHmmSSZ" (UTC). The /ID is the MD5 of the document as written (qpdf's
// deterministic ID), so the same pages at the same moment give the same bytes. The page content
// streams pass through as cairo compressed them.
//
// For the archive (PdfConformance::kPdfA1b) the document is made PDF/A-1b as well
// (pdf_archive.h); a page that the archive form cannot hold is refused with its reason.
#pragma once

#include <string>
#include <string_view>

#include "runtime/core/run_clock.h"
#include "runtime/core/status.h"
#include "runtime/pages/document_info.h"

namespace runtime::pages {

enum class PdfConformance { kPlain, kPdfA1b };

// The PDF `pdf` (as cairo wrote it) rewritten; an error with a Spanish message when it cannot
// be read or does not fit the conformance asked for.
Result<std::string> rewrite_pdf(std::string_view pdf, const DocumentInfo& info, const RunMoment& moment,
                                PdfConformance conformance);

// The moment as a PDF date: "D:20260101000000Z".
std::string pdf_date(const RunMoment& moment);

}  // namespace runtime::pages
