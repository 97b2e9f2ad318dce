// The XMP packet of an archived PDF (PDF/A-1b): the title, author, creator, producer and dates
// that its information dictionary tells, told again as XMP, and the PDF/A identification.
#pragma once

#include <string>

namespace runtime::pages {

// What the packet tells, as the information dictionary tells it.
struct ArchiveFacts {
  std::string title;     // "" for none
  std::string author;    // "" for none
  std::string creator;   // the tool that made the content
  std::string producer;  // the tool that wrote the PDF
  std::string date;      // the creation and modification date, "2026-01-01T00:00:00Z"
};

// The packet of `facts` (UTF-8 XML, with the texts escaped).
std::string xmp_packet(const ArchiveFacts& facts);

}  // namespace runtime::pages
