/*
 * Copies whole files in binary mode, so bytes pass unchanged; writing replaces earlier content,
 * and neither function reports a failure to its caller.
 */
#include "testing/file_contents.h"

#include <fstream>
#include <sstream>

namespace voska_testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace voska_testing
