// A file's name as an absolute path, as the lines that tell what a run wrote give it: whoever
// reads them (from another folder, or later) finds the file.
#pragma once

#include <string>

namespace runtime::files {

// `file` made absolute against the current folder and normalized ("./a/../b.pdf" is
// "/home/ana/b.pdf"); symbolic links are kept as named (`/dev/stdout` stays so). `file` as it is
// when the current folder cannot be read.
std::string absolute_name(const std::string& file);

}  // namespace runtime::files
