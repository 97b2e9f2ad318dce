// A private folder for one test: made under TMPDIR (or /tmp), unique even among the cases of a
// parameterised test and among tests running at the same time, and removed with everything in
// it when the test ends, passed or failed. The name is short on purpose: the output settings
// hold file names of at most 60 characters.
#pragma once

#include <filesystem>
#include <string>

namespace voska_testing {

class TemporaryFolder {
 public:
  TemporaryFolder();  // fails the test (and leaves path() empty) when the folder cannot be made
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Empties the folder, keeping it.
  void clear() const;

 private:
  std::filesystem::path path_;
};

}  // namespace voska_testing
