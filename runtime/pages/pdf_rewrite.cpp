#include "runtime/pages/pdf_rewrite.h"

#include "runtime/core/shared_library.h"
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

using RewriteWithQpdf = int(const char* pdf, unsigned long size, const QpdfRewrite* how, std::string* out,
                           std::string* error);

// qpdf_module.cpp's function, from the module loaded on the first PDF a process writes: qpdf
// and the libraries it pulls in (GnuTLS, libjpeg, ...) cost about 15 M instructions to load and
// start, which a run that writes no PDF (page copies, listings) never pays.
struct LoadedRewrite {
  Status status;                      // why the module could not be loaded
  RewriteWithQpdf* rewrite = nullptr;  // when it was
};

const LoadedRewrite& qpdf_rewrite() {
  static const LoadedRewrite loaded = [] {
    LoadedRewrite result;
    Result<SharedLibrary> module = SharedLibrary::open("libruntime_pages_qpdf.so", "La escritura de PDF");
    if (!module) {
      result.status = module.status();
    } else {
      result.status = module->bind("voska_rewrite_with_qpdf", result.rewrite);
    }
    return result;
  }();
  return loaded;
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
  const LoadedRewrite& module = qpdf_rewrite();
  if (!module.status) return module.status;
  const QpdfRewrite how{information_text(info.title), information_text(info.author), kCreator,
                        pdf_date(moment), moment.iso_utc(), conformance == PdfConformance::kPdfA1b};
  std::string out;
  std::string error;
  switch (module.rewrite(pdf.data(), pdf.size(), &how, &out, &error)) {
    case 0: return out;
    case 1: return Status::error(error);
    default: return Status::error("No se pudo completar el PDF: " + error);
  }
}

}  // namespace runtime::pages
