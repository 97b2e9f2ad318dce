// PDF/A-1b (ISO 19005-1, conformance level B) made of cairo's PDF as qpdf holds it, without
// drawing anything again: cairo's embedded font subsets and text stay as they are.
//
// What cairo 1.16 leaves out is added: the XMP packet (the title, author, creator, producer
// and dates of the information dictionary, told again as XMP, and the PDF/A identification)
// and an sRGB output intent (srgb_profile.h) for the device RGB that cairo paints with. What
// PDF/A-1 forbids is taken away: the transparency group cairo gives every page, once the page
// is known to use no transparency (no soft mask, no alpha below 1, no blend mode, no
// transparency group in what it draws); a page that does use it, or a font that is not
// embedded, is refused, so a document that claims PDF/A-1b always is one.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

#include "runtime/pages/xmp_packet.h"

namespace runtime::pages {

// Makes `pdf` PDF/A-1b, in place; "" when done, otherwise (in Spanish) the page and what in it
// PDF/A-1 cannot hold, and `pdf` is left half made. Built as C++17 (qpdf_rewrite.h says why).
std::string make_pdfa_1b(QPDF& pdf, const ArchiveFacts& facts);
// Sets `writer` to write what PDF/A-1 allows: PDF 1.4, no object streams, an end of line
// before every "endstream".
void write_as_pdfa_1(QPDFWriter& writer);

}  // namespace runtime::pages
