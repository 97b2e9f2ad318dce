// What a name that a run writes leads to, which decides how it is written
// (runtime/files/file_replacement.h): replaced whole, written in place, or refused.
#pragma once

#include <string>

#include "runtime/core/status.h"

namespace runtime::files {

enum class TargetKind {
  kMissing,   // nothing there yet (or a symbolic link to nothing): a new file is made
  kRegular,   // a regular file: replaced whole, keeping its mode
  kInPlace,   // a character device or a FIFO: written in place
  kFolder,    // refused
  kOther,     // a socket or a block device: refused
};

// The kind of what `path` leads to, following symbolic links.
TargetKind target_kind(const std::string& path);

// The file `path` leads to: `path` itself unless it is a symbolic link, else the file its
// links end at (which need not exist yet). Fails on a loop of links.
Result<std::string> followed_links(const std::string& path);

}  // namespace runtime::files
