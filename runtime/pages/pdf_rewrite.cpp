#include "runtime/pages/pdf_rewrite.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

#include "runtime/pages/pdf_archive.h"
#include "runtime/values/utf8.h"

namespace runtime::pages {
namespace {

using Object = QPDFObjectHandle;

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

std::string xmp_date(const RunMoment& moment) { return moment.iso_utc(); }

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
    QPDF document;
    document.setSuppressWarnings(true);
    document.setAttemptRecovery(false);  // cairo's fresh output needs none: a fault is an error
    document.processMemoryFile("documento", pdf.data(), pdf.size());
    const std::string title = information_text(info.title);
    const std::string author = information_text(info.author);
    Object old_info = document.getTrailer().getKey("/Info");
    Object producer = old_info.isDictionary() ? old_info.getKey("/Producer") : Object::newNull();
    const std::string producer_text = producer.isString() ? producer.getUTF8Value() : std::string();

    Object fields = Object::newDictionary();
    if (!title.empty()) fields.replaceKey("/Title", Object::newUnicodeString(title));
    if (!author.empty()) fields.replaceKey("/Author", Object::newUnicodeString(author));
    fields.replaceKey("/Creator", Object::newUnicodeString(kCreator));
    if (!producer_text.empty()) fields.replaceKey("/Producer", Object::newUnicodeString(producer_text));
    fields.replaceKey("/CreationDate", Object::newString(pdf_date(moment)));
    fields.replaceKey("/ModDate", Object::newString(pdf_date(moment)));
    document.getTrailer().replaceKey("/Info", document.makeIndirectObject(fields));
    // Both halves of the /ID from the content written (qpdf keeps the first of an /ID it read).
    document.getTrailer().removeKey("/ID");

    if (conformance == PdfConformance::kPdfA1b) {
      if (Status made = make_pdfa_1b(document, {title, author, kCreator, producer_text, xmp_date(moment)}); !made) {
        return made;
      }
    }
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    writer.setDecodeLevel(qpdf_dl_none);  // cairo's streams as it compressed them
    if (conformance == PdfConformance::kPdfA1b) write_as_pdfa_1(writer);
    writer.write();
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
  } catch (const std::exception& e) {
    return Status::error(std::string("No se pudo completar el PDF: ") + e.what());
  }
}

}  // namespace runtime::pages
