// Whether two names name one file, so that a run never writes one of its outputs over its
// database or over another of its outputs.
#pragma once

#include <string>

namespace runtime::files {

// True iff `a` and `b` are one file: by identity (device and inode, so hard and symbolic links
// count) when both exist; by their absolute paths, normalized with the symbolic links of their
// existing part resolved, when neither exists yet. One that exists and one that does not are
// never the same file.
bool same_file(const std::string& a, const std::string& b);

// The absolute, normalized form of `path` that same_file compares for names not yet on disk.
std::string normalized_path(const std::string& path);

}  // namespace runtime::files
