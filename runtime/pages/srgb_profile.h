// The sRGB ICC profile (version 2, as PDF/A-1 requires) of the output intent of an archived
// PDF: the profile of Debian's icc-profiles-free, built into the program as code so that a run
// reads no file for it.
#pragma once

#include <string_view>

namespace runtime::pages {

// The profile's bytes.
std::string_view srgb_profile();

}  // namespace runtime::pages
