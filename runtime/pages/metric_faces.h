// The typefaces that forms name most, opened straight from the files of their metric-
// compatible Liberation faces: "Arial" prints as Liberation Sans, with Arial's widths. These
// are the files that fontconfig chooses for those names on a Debian system, found without
// fontconfig reading its configuration, which costs more than all the rest of a run's font
// work. fontconfig gives a family to its newest version, so the files of fonts-liberation2
// (Liberation 2) come before those of fonts-liberation (Liberation 1, which alone has Liberation
// Sans Narrow) wherever both are installed. Names that fontconfig may give to other families
// (Helvetica, Times and Courier go to the URW fonts where those are installed) are left out of
// the table.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace runtime::pages {

// Where Debian's fonts-liberation2 and fonts-liberation put the files, newest version first.
inline constexpr std::array<std::string_view, 2> kLiberationFolders = {
    "/usr/share/fonts/truetype/liberation2/",
    "/usr/share/fonts/truetype/liberation/",
};

// The file of `typeface` (letter case ignored) in the given weight and slant, in the first of
// `folders` that has it; "" when the table has no such typeface or no folder has its file
// (fontconfig then finds the face).
std::string metric_face_file(std::string_view typeface, bool bold, bool italic,
                             std::span<const std::string_view> folders = kLiberationFolders);

// The typefaces of the table, in lower case.
std::span<const std::string_view> metric_typefaces();

}  // namespace runtime::pages
