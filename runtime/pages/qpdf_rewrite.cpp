/*
 * Parses a PDF held in memory, replaces its information dictionary, removes its /ID and writes it
 * back into a string, turned into PDF/A-1b on request. The trailer is edited before the archive
 * step, and the writer is set up last, over the finished document. Faults leave as exceptions:
 * ArchiveRefusal when the archive step gives a reason, qpdf's own otherwise.
 */
#include "runtime/pages/qpdf_rewrite.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

#include "runtime/pages/pdf_archive.h"

namespace runtime::pages {

std::string rewrite_with_qpdf(std::string_view pdf, const QpdfRewrite& how) {
  using Object = QPDFObjectHandle;
  QPDF document;
  document.setSuppressWarnings(true);
  document.setAttemptRecovery(false);  // cairo's fresh output needs none: a fault is an error
  // qpdf reads from this buffer without copying it, so `pdf` must stay valid until the writer is
  // done.
  document.processMemoryFile("documento", pdf.data(), pdf.size());
  Object old_info = document.getTrailer().getKey("/Info");
  Object producer = old_info.isDictionary() ? old_info.getKey("/Producer") : Object::newNull();
  // The new dictionary replaces the old one whole, so the producer is saved here; a missing one
  // becomes empty and is left out.
  const std::string producer_text = producer.isString() ? producer.getUTF8Value() : std::string();

  Object fields = Object::newDictionary();
  if (!how.title.empty()) fields.replaceKey("/Title", Object::newUnicodeString(how.title));
  if (!how.author.empty()) fields.replaceKey("/Author", Object::newUnicodeString(how.author));
  fields.replaceKey("/Creator", Object::newUnicodeString(how.creator));
  if (!producer_text.empty()) fields.replaceKey("/Producer", Object::newUnicodeString(producer_text));
  fields.replaceKey("/CreationDate", Object::newString(how.pdf_date));
  fields.replaceKey("/ModDate", Object::newString(how.pdf_date));
  document.getTrailer().replaceKey("/Info", document.makeIndirectObject(fields));
  // Both halves of the /ID from the content written (qpdf keeps the first of an /ID it read).
  document.getTrailer().removeKey("/ID");

  if (how.pdfa_1b) {
    const std::string refused =
        make_pdfa_1b(document, {how.title, how.author, how.creator, producer_text, how.xmp_date});
    if (!refused.empty()) throw ArchiveRefusal(refused);
  }
  QPDFWriter writer(document);
  writer.setOutputMemory();
  // The ID then does not depend on the time of writing, so equal input gives equal bytes.
  writer.setDeterministicID(true);
  writer.setDecodeLevel(qpdf_dl_none);  // cairo's streams as it compressed them
  if (how.pdfa_1b) write_as_pdfa_1(writer);
  writer.write();
  const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
}

}  // namespace runtime::pages
