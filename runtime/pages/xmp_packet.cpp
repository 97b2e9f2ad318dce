/*
 * Builds the XMP packet as one string, appending fixed XML with the facts set into it: Dublin Core
 * first, then the tool and dates, the producer and the PDF/A identification. An empty title or
 * author leaves its element out, while the other elements are written whatever they hold.
 */
#include "runtime/pages/xmp_packet.h"

namespace runtime::pages {
namespace {

// Works byte by byte, which suits UTF-8: the bytes of a multibyte character are all 0x80 or above
// and never match one of these four. The result is for element text and double-quoted attributes;
// an apostrophe passes unchanged.
std::string xml_escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string xmp_packet(const ArchiveFacts& facts) {
  // The begin attribute holds U+FEFF as its three UTF-8 bytes, which tells a reader the packet's
  // encoding.
  std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "   <dc:format>application/pdf</dc:format>\n";
  if (!facts.title.empty()) {
    xmp += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xml_escaped(facts.title) +
           "</rdf:li></rdf:Alt></dc:title>\n";
  }
  if (!facts.author.empty()) {
    xmp += "   <dc:creator><rdf:Seq><rdf:li>" + xml_escaped(facts.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
  }
  // The date goes unescaped into all three date elements, so it must already be in the form XMP
  // expects.
  xmp += "  </rdf:Description>\n"
         "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
         "   <xmp:CreatorTool>" + xml_escaped(facts.creator) + "</xmp:CreatorTool>\n"
         "   <xmp:CreateDate>" + facts.date + "</xmp:CreateDate>\n"
         "   <xmp:ModifyDate>" + facts.date + "</xmp:ModifyDate>\n"
         "   <xmp:MetadataDate>" + facts.date + "</xmp:MetadataDate>\n"
         "  </rdf:Description>\n"
         "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
         "   <pdf:Producer>" + xml_escaped(facts.producer) + "</pdf:Producer>\n"
         "  </rdf:Description>\n"
         "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
         "   <pdfaid:part>1</pdfaid:part>\n"
         "   <pdfaid:conformance>B</pdfaid:conformance>\n"
         "  </rdf:Description>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
  return xmp;
}

}  // namespace runtime::pages
