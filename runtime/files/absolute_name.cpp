/*
 * Joins a name to the current folder and resolves its dots as text; an empty name comes back
 * empty.
 */
#include "runtime/files/absolute_name.h"

#include <filesystem>
#include <system_error>

namespace runtime::files {

std::string absolute_name(const std::string& file) {
  if (file.empty()) return file;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error) return file;
  return absolute.lexically_normal().string();
}

}  // namespace runtime::files
