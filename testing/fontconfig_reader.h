// fontconfig's fc-match, the independent reader of which font file a typeface prints with.
#pragma once

#include <string>

namespace voska_testing {

// The file `fc-match` chooses for `typeface` in the given weight and slant, asked as cairo asks
// for its own faces (medium or bold, roman or italic); empty when fc-match answers nothing.
std::string fontconfig_file(const std::string& typeface, bool bold, bool italic);

}  // namespace voska_testing
