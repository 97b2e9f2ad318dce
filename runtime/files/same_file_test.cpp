/*
 * Checks same_file() on real links and files in a temporary folder, then on relative names with
 * the current folder moved there.
 */
#include "runtime/files/same_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/file_contents.h"
#include "testing/temporary_folder.h"

namespace runtime::files {
namespace {

namespace fs = std::filesystem;

TEST(SameFileTest, NamesOfOneFileAreTheSameFile) {
  voska_testing::TemporaryFolder folder;
  const std::string file = folder / "s.db";
  voska_testing::write_file(file, "base");
  // The system walks "sub/../s.db" through "sub", so stat finds s.db by that name only if this
  // folder exists.
  fs::create_directory(folder / "sub");
  fs::create_symlink(file, folder / "link.db");
  fs::create_hard_link(file, folder / "hard.db");
  voska_testing::write_file(folder / "other.db", "otra");
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {file, file, true},
      {file, folder / "sub/../s.db", true},
      {file, folder / "link.db", true},   // a symbolic link is followed
      {file, folder / "hard.db", true},   // a hard link is the same inode
      {file, folder / "other.db", false},
      {file, folder / "s.db-wal", false},  // one there, one not: never the same
      // Neither there yet: the normalized paths decide.
      {folder / "new.pdf", folder / "sub/../new.pdf", true},
      {folder / "new.pdf", folder / "New.pdf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(same_file(c.a, c.b), c.same);
    // Asked both ways round, since the answer must not depend on the order of the names.
    EXPECT_EQ(same_file(c.b, c.a), c.same);
  }
}

TEST(SameFileTest, ARelativeNameIsTheFileInTheCurrentFolder) {
  voska_testing::TemporaryFolder folder;
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  EXPECT_TRUE(same_file("TRMB.xlsx", folder / "TRMB.xlsx"));
  // Neither "a" nor the file exists yet, so the paths decide: "a/.." cancels out and both become
  // TRMB.xlsx in the current folder.
  EXPECT_TRUE(same_file("./a/../TRMB.xlsx", "TRMB.xlsx"));
  // Once the file exists, the next check goes by device and inode instead of by path.
  voska_testing::write_file(folder / "TRMB.xlsx", "hoja");
  EXPECT_TRUE(same_file("TRMB.xlsx", folder / "TRMB.xlsx"));
  // The current folder belongs to the whole process, so it is put back for whatever runs next.
  fs::current_path(before);
}

}  // namespace
}  // namespace runtime::files
