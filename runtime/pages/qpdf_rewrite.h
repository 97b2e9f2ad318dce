// The rewrite of a PDF through qpdf (pdf_rewrite.h says what it writes), behind an interface of
// plain strings: qpdf 11.3's headers do not compile as C++20 under clang (its JSON.hh; mended
// in qpdf 11.4), so the files that include them (this one's .cpp and pdf_archive.cpp) are
// built as C++17 and include no other header of the program but these.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/pages/xmp_packet.h"

namespace runtime::pages {

// What PDF/A-1b cannot hold, found in a page: the message names the page and the reason.
class ArchiveRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct QpdfRewrite {
  // The information dictionary's texts (UTF-8; "" for none) and dates.
  std::string title;
  std::string author;
  std::string creator;
  std::string pdf_date;  // "D:20260101000000Z"
  std::string xmp_date;  // "2026-01-01T00:00:00Z"
  bool pdfa_1b = false;  // made PDF/A-1b as well (pdf_archive.h)
};

// `pdf` rewritten as `how` says. Throws ArchiveRefusal, or what qpdf throws (std::exception)
// for a document it cannot read or write.
std::string rewrite_with_qpdf(std::string_view pdf, const QpdfRewrite& how);

}  // namespace runtime::pages
