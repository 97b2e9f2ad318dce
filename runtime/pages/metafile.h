// Page metafiles: a Page stored as a placeable Windows Metafile (1000 units per inch) and
// read back.
//
// The writer emits only what independent readers (libwmf, LibreOffice) open: a placeable
// header whose box is the paper, anisotropic mapping with the window equal to that box, fonts
// by name and character height, Windows-1252 text drawn by EXTTEXTOUT records (clipped to
// their rectangle, or without one for a text drawn whole), and pens for lines. The same page always gives the same bytes.
//
// The reader takes the records the writer emits (and TEXTOUT), skips other well-formed
// records, and refuses a truncated or malformed file with an error; it never reads outside
// the data and always ends, since every record moves forward by at least its header.
#pragma once

#include <string>
#include <string_view>

#include "runtime/core/status.h"
#include "runtime/pages/page.h"

namespace runtime::pages {

// The metafile bytes of `page`. A coordinate or size that does not fit the format's signed
// 16-bit fields is an error naming it, never a value wrapped round.
Result<std::string> write_metafile(const Page& page);

// The page stored in metafile `bytes`.
Result<Page> read_metafile(std::string_view bytes);

// The page stored in `bytes`, the contents of the page file `path`; an error names the file,
// as read_metafile_file's does.
Result<Page> read_metafile(std::string_view bytes, const std::string& path);

// Reads the metafile at `path`; an error names the file.
Result<Page> read_metafile_file(const std::string& path);

}  // namespace runtime::pages
