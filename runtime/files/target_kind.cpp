#include "runtime/files/target_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "runtime/files/system_error_text.h"

namespace runtime::files {

TargetKind target_kind(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return TargetKind::kMissing;
  if (S_ISREG(info.st_mode)) return TargetKind::kRegular;
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) return TargetKind::kInPlace;
  if (S_ISDIR(info.st_mode)) return TargetKind::kFolder;
  return TargetKind::kOther;
}

Result<std::string> followed_links(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  if (::stat(path.c_str(), &info) == 0) {
    // A device or FIFO is opened through its links as they are (those of /proc/self/fd name
    // pipes, not paths); a file's real path is where its replacement is made.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return Status::error(system_error_text(errno));
    return std::string(resolved);
  }
  // A link to nothing yet: followed by hand to the name that will be made.
  std::filesystem::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at.string();
    char text[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), text, sizeof text - 1);
    if (n < 0) return Status::error(system_error_text(errno));
    const std::filesystem::path next(std::string(text, static_cast<size_t>(n)));
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return Status::error(system_error_text(ELOOP));
}

}  // namespace runtime::files
