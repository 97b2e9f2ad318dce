// A test that runs `voska` as a process in a private folder, against a fresh database that
// `voska init --sample` filled with the sample company.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"

namespace voska_testing {

class SampleCompanyTest : public ::testing::Test {
 protected:
  // Makes the database on `engine` and fills it; skips the test where the engine cannot run.
  void set_up(TestEngine engine);

  // `voska` with `arguments`, in the test's folder.
  ProcessResult voska(const std::vector<std::string>& arguments) const;

  std::unique_ptr<TestDatabase> db_;
  // The output settings hold file names of at most 60 characters: the folder's name is short.
  TemporaryFolder temporary_;
  const std::filesystem::path& folder_ = temporary_.path();
};

}  // namespace voska_testing
