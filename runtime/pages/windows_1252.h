// Conversion between the program's UTF-8 and Windows-1252, the code page of page metafiles.
#pragma once

#include <string>
#include <string_view>

namespace runtime::pages {

// `utf8` in Windows-1252; a character the code page lacks becomes '?'.
std::string to_windows_1252(std::string_view utf8);
// Windows-1252 `bytes` in UTF-8; the five unassigned bytes become '?'.
std::string from_windows_1252(std::string_view bytes);

}  // namespace runtime::pages
