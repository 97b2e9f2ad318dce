#include "runtime/files/file_replacement.h"
#include "runtime/files/deferred_flush.h"
#include "runtime/files/folder_flushes.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "testing/temporary_folder.h"

namespace runtime::files {
namespace {

namespace fs = std::filesystem;

using voska_testing::read_file;
using voska_testing::write_file;

class FileReplacementTest : public ::testing::Test {
 protected:
  // The names in the folder, so a temporary left behind shows.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  voska_testing::TemporaryFolder folder_;
  const fs::path& dir_ = folder_.path();
  const std::string target_ = folder_ / "index.wsy";
};

TEST_F(FileReplacementTest, ReplacesTheTargetWholeAndLeavesOnlyIt) {
  write_file(target_, "previous index, longer than the new one\r\n");
  ASSERT_TRUE(replace_file(target_, "new\r\n"));
  EXPECT_EQ(read_file(target_), "new\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"index.wsy"});

  // A missing target is created, with the permissions a new file gets.
  const std::string fresh = (dir_ / "fresh.wsy").string();
  const mode_t mask = umask(022);
  ASSERT_TRUE(replace_file(fresh, ""));
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(read_file(fresh), "");
}

TEST_F(FileReplacementTest, DeferredFlushesStillReplaceWholeAndFlushAtTheEnd) {
  write_file(target_, "previous");
  {
    const DeferredFlush deferred;
    EXPECT_TRUE(flushes_deferred());
    ASSERT_TRUE(replace_file(target_, "new"));
    EXPECT_EQ(read_file(target_), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"index.wsy"});
    EXPECT_TRUE(deferred.flush(dir_.string()));
    const Status missing = deferred.flush((dir_ / "missing").string());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.message().find("no existe"), std::string::npos) << missing.message();
  }
  EXPECT_FALSE(flushes_deferred());
}

// Under FolderFlushes each file is whole in its place at once; the folders are flushed at the
// end, once each, and a folder that cannot be flushed is named.
TEST_F(FileReplacementTest, FolderFlushesPutEachFileInPlaceAndFlushTheFoldersAtTheEnd) {
  const fs::path gone = dir_ / "gone";
  fs::create_directory(gone);
  {
    FolderFlushes folders;
    for (const char* name : {"001.wmf", "002.wmf", "index.wsy"}) {
      ASSERT_TRUE(replace_file((dir_ / name).string(), name));
      EXPECT_EQ(read_file(dir_ / name), name);
    }
    ASSERT_TRUE(replace_file((gone / "003.wmf").string(), "003"));
    EXPECT_EQ(names(), (std::vector<std::string>{"001.wmf", "002.wmf", "gone", "index.wsy"}));
    fs::remove_all(gone);
    const Status flushed = folders.flush();
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.message(), "No se pudo asegurar en el disco la carpeta " + gone.string() +
                                     ": no existe el archivo o una carpeta de su ruta");
    EXPECT_TRUE(folders.flush());  // each folder once: nothing is left
  }
  // Without one, a replacement flushes its folder itself.
  EXPECT_FALSE(leave_folder_flush(dir_.string()));
}

// A disk that fills up while the new contents are written leaves the previous file whole and
// no temporary file behind.
TEST_F(FileReplacementTest, AFullDiskLeavesThePreviousFileWhole) {
  write_file(target_, "previous index\r\n");
  Status replaced;
  {
    voska_testing::FileSizeLimit full_disk(64);
    replaced = replace_file(target_, std::string(4096, 'x'));
  }
  ASSERT_FALSE(replaced);
  EXPECT_FALSE(replaced.message().empty());
  EXPECT_EQ(read_file(target_), "previous index\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"index.wsy"});
}

// Every way a replacement can fail: the reason comes back, the folder is as it was.
TEST_F(FileReplacementTest, FailuresLeaveNoTemporaryFile) {
  fs::create_directory(dir_ / "a-folder");
  Status into_folder = replace_file((dir_ / "a-folder").string(), "data");
  EXPECT_FALSE(into_folder);
  EXPECT_EQ(into_folder.message(), "es una carpeta, no un archivo");
  EXPECT_TRUE(fs::is_directory(dir_ / "a-folder"));
  EXPECT_TRUE(fs::is_empty(dir_ / "a-folder"));

  Status no_folder = replace_file((dir_ / "missing" / "index.wsy").string(), "data");
  EXPECT_EQ(no_folder.message(), "no existe el archivo o una carpeta de su ruta");
  EXPECT_EQ(names(), std::vector<std::string>{"a-folder"});
}

// A replacement abandoned before commit() removes its temporary file and leaves the target.
TEST_F(FileReplacementTest, AnAbandonedReplacementChangesNothing) {
  write_file(target_, "previous");
  {
    Result<FileReplacement> replacement = FileReplacement::begin(target_);
    ASSERT_TRUE(replacement) << replacement.message();
    ASSERT_TRUE(replacement->write("half of the new"));
    EXPECT_TRUE(fs::exists(replacement->temporary_path()));
    EXPECT_EQ(fs::path(replacement->temporary_path()).parent_path(), dir_);
  }
  EXPECT_EQ(read_file(target_), "previous");
  EXPECT_EQ(names(), std::vector<std::string>{"index.wsy"});
}

// A library that writes by name into the temporary file, even through a new file of that
// name, has its file put in place.
TEST_F(FileReplacementTest, AFileWrittenByNameIsPutInPlace) {
  Result<FileReplacement> replacement = FileReplacement::begin(target_);
  ASSERT_TRUE(replacement) << replacement.message();
  const std::string temporary = replacement->temporary_path();
  fs::remove(temporary);
  write_file(temporary, "written by a library");
  ASSERT_TRUE(replacement->commit());
  EXPECT_EQ(read_file(target_), "written by a library");
  EXPECT_EQ(names(), std::vector<std::string>{"index.wsy"});
  EXPECT_FALSE(replacement->commit());  // once only
}

}  // namespace
}  // namespace runtime::files
