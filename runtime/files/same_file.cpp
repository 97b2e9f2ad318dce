/*
 * Compares two names by device and inode when stat finds both, and by normalized_path() when it
 * finds neither.
 */
#include "runtime/files/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace runtime::files {

std::string normalized_path(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  // weakly_canonical resolves links in the part that exists and tidies the rest as text; if it
  // fails, the absolute path is tidied as text alone.
  return (error ? absolute.lexically_normal() : resolved).string();
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  const bool a_exists = ::stat(a.c_str(), &first) == 0;
  const bool b_exists = ::stat(b.c_str(), &second) == 0;
  if (a_exists && b_exists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (a_exists || b_exists) return false;
  return normalized_path(a) == normalized_path(b);
}

}  // namespace runtime::files
