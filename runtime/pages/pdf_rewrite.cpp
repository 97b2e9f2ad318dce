#include "runtime/pages/pdf_rewrite.h"

#include <exception>

#include "runtime/pages/qpdf_rewrite.h"
#include "runtime/values/utf8.h"

namespace runtime::pages {
namespace {

constexpr const char* kCreator = "voska";

// `text` as a document's information may hold it: UTF-8, with each control character (which
// neither the XMP packet's XML nor a reader's title bar shows) as "?".
std::string information_text(std::string_view text) {
  std::string out = utf8_text(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

}  // namespace

std::string pdf_date(const RunMoment& moment) {
  const std::string iso = moment.iso_utc();  // "2026-01-01T00:00:00Z"
  std::string date = "D:";
  for (const char c : iso) {
    if (c >= '0' && c <= '9') date += c;
  }
  return date + "Z";
}

Result<std::string> rewrite_pdf(std::string_view pdf, const DocumentInfo& info, const RunMoment& moment,
                                PdfConformance conformance) {
  try {
    return rewrite_with_qpdf(pdf, {information_text(info.title), information_text(info.author), kCreator,
                                   pdf_date(moment), moment.iso_utc(), conformance == PdfConformance::kPdfA1b});
  } catch (const ArchiveRefusal& refusal) {
    return Status::error(refusal.what());
  } catch (const std::exception& e) {
    return Status::error(std::string("No se pudo completar el PDF: ") + e.what());
  }
}

}  // namespace runtime::pages
