// Whether a typeface can print as asked: installed under its own name, or through a
// metric-compatible stand-in ("Arial" prints as Liberation Sans, with the same widths).
#pragma once

#include <string_view>

namespace runtime::pages {

// Returns true iff fontconfig has a font of family `typeface` (letter case ignored), or of
// the metric-compatible family that stands in for it.
bool typeface_available(std::string_view typeface);

}  // namespace runtime::pages
