// Whole files as bytes, for tests that write fixtures and read back what the program wrote.
#pragma once

#include <filesystem>
#include <string>

namespace voska_testing {

// The bytes of the file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Writes `bytes` as the whole file.
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace voska_testing
