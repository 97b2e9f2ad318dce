// The typefaces that forms name most, opened straight from the files of their metric-
// compatible Liberation faces (Debian's fonts-liberation): "Arial" prints as Liberation Sans,
// with Arial's widths. These are the files that fontconfig chooses for those names on this
// system, found without fontconfig reading its configuration, which costs more than all the
// rest of a run's font work. Names that fontconfig may give to other families (Helvetica,
// Times and Courier go to the URW fonts where those are installed) are left out of the table.
#pragma once

#include <string>
#include <string_view>

namespace runtime::report {

// Where Debian's fonts-liberation puts the files.
inline constexpr std::string_view kLiberationFolder = "/usr/share/fonts/truetype/liberation/";

// The file of `typeface` (letter case ignored) in the given weight and slant, in `folder`; ""
// when the table has no such typeface or its file is not there (fontconfig then finds the face).
std::string metric_face_file(std::string_view typeface, bool bold, bool italic,
                             std::string_view folder = kLiberationFolder);

}  // namespace runtime::report
