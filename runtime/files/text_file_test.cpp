/*
 * Exercises TextFile on real files in a temporary folder: share modes, the bytes written by
 * append() and replace_with(), copies, and failures. A typical test names a file, fills it through
 * the testing helpers rather than through TextFile, runs the operation and reads the bytes back.
 * Failures go through one helper that wants a failed status whose message quotes the file's name.
 * Tests of copying and replacing also count directory entries, so a leftover temporary file fails
 * them.
 */
#include "runtime/files/text_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "testing/temporary_folder.h"

namespace runtime::files {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& leaf) const { return folder_ / leaf; }

  static void write(const std::string& name, const std::string& bytes) { voska_testing::write_file(name, bytes); }
  static std::string read(const std::string& name) { return voska_testing::read_file(name); }

  voska_testing::TemporaryFolder folder_;
  const fs::path& dir_ = folder_.path();
};

// Expects a failed status whose message names `name`.
void expect_error_naming(const Status& status, const std::string& name) {
  EXPECT_FALSE(status.is_ok());
  // The quotes are part of the search, so a message that names only page.wmf.copy does not pass
  // for page.wmf.
  EXPECT_NE(status.message().find("\"" + name + "\""), std::string::npos) << status.message();
}

TEST_F(TextFileTest, ShareModesRefuseASecondOpenerInTheSameProcess) {
  const std::string name = path("page.wmf");
  write(name, "data");
  using Operation = std::function<Status(TextFile&)>;
  const Operation read_deny_all = [](TextFile& f) { return f.open_read_deny_all(); };
  const Operation write_deny_write = [](TextFile& f) { return f.open_read_write_deny_write(); };
  const Operation create = [](TextFile& f) { return f.create(); };
  // A copy only reads the named file, so it plays the reader in the table: refused under deny all,
  // let in under deny write.
  const Operation copy = [&](TextFile& f) { return f.copy_to(name + ".copy"); };
  const Operation replace = [](TextFile& f) { return f.replace_with({"new"}); };
  struct Case {
    const char* title;
    const Operation& first;
    const Operation& second;
    bool allowed;
  };
  const Case cases[] = {
      {"read deny all, then read deny all", read_deny_all, read_deny_all, false},
      {"read deny all, then read-write deny write", read_deny_all, write_deny_write, false},
      {"read deny all, then create", read_deny_all, create, false},
      {"read deny all, then copy", read_deny_all, copy, false},
      {"read deny all, then replace", read_deny_all, replace, false},
      {"read-write deny write, then read deny all", write_deny_write, read_deny_all, false},
      {"read-write deny write, then read-write deny write", write_deny_write, write_deny_write, false},
      {"read-write deny write, then create", write_deny_write, create, false},
      {"read-write deny write, then copy (a reader)", write_deny_write, copy, true},
      {"read-write deny write, then replace", write_deny_write, replace, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Two objects in one process must still conflict. Classic fcntl record locks belong to the
    // process and would let the second one in, which the refused rows would show.
    TextFile first, second;
    first.set_name(name);
    second.set_name(name);
    ASSERT_TRUE(c.first(first).is_ok());
    const Status status = c.second(second);
    EXPECT_EQ(status.is_ok(), c.allowed) << status.message();
    if (!c.allowed) {
      expect_error_naming(status, name);
      EXPECT_NE(status.message().find("está en uso"), std::string::npos) << status.message();
    }
    EXPECT_EQ(read(name), "data");  // a refused create or replace changes nothing
    // The one operation allowed here, the copy, leaves `second` closed, so only a wrongly admitted
    // open reaches this. Closing it lets the retry below start from a closed object, as opening
    // twice is an error.
    if (second.is_open()) {
      ASSERT_TRUE(second.close().is_ok());
    }
    ASSERT_TRUE(first.close().is_ok());
    // Once the first opener has closed, the second is let in.
    EXPECT_TRUE(c.second(second).is_ok()) << c.title;
    if (second.is_open()) {
      ASSERT_TRUE(second.close().is_ok());
    }
    // The retry may have changed the file: create() empties it and replace_with() leaves "new" and
    // CR LF. The next row again expects "data".
    write(name, "data");
  }
}

TEST_F(TextFileTest, ShareModesRefuseAnotherProcess) {
  const std::string name = path("index.wsy");
  write(name, "");
  // Both modes shut out both opens tried by the child: the second mode admits readers, but not one
  // that itself asks to deny all.
  for (const bool first_denies_all : {true, false}) {
    SCOPED_TRACE(first_denies_all);
    TextFile held;
    held.set_name(name);
    ASSERT_TRUE((first_denies_all ? held.open_read_deny_all() : held.open_read_write_deny_write()).is_ok());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TextFile other;
      other.set_name(name);
      // The second open is tried only after the first was refused, so `other` is still closed and
      // its refusal cannot come from being open already.
      const bool refused = !other.open_read_deny_all().is_ok() && !other.open_read_write_deny_write().is_ok();
      // The verdict travels as the exit code, because a failed expectation in the child would not
      // reach the parent. _exit skips destructors and exit handlers, so the child does not tear
      // down its copy of the fixture.
      _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit; a child killed by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process was let in";
    ASSERT_TRUE(held.close().is_ok());
  }
}

TEST_F(TextFileTest, AppendWritesClippedRecordsWithCrLfAtTheEnd) {
  TextFile f;
  f.set_name(path("index.wsy"));
  ASSERT_TRUE(f.create().is_ok());
  ASSERT_TRUE(f.open_read_write_deny_write().is_ok());
  // The records cover a plain line, leading blanks kept while trailing ones go, an empty record
  // that becomes a bare CR LF, and non-ASCII text that must pass through byte for byte.
  for (const char* record : {"#REPORT,AT(354,1604)", "  leading blanks stay   ", "", "Peñalosa Muñoz"}) {
    f.STRING = record;
    ASSERT_TRUE(f.append().is_ok());
  }
  ASSERT_TRUE(f.close().is_ok());
  EXPECT_EQ(read(f.name()), "#REPORT,AT(354,1604)\r\n  leading blanks stay\r\n\r\nPeñalosa Muñoz\r\n");

  // Reopened, records go after what the file holds.
  ASSERT_TRUE(f.open_read_write_deny_write().is_ok());
  f.STRING = "next";
  ASSERT_TRUE(f.append().is_ok());
  // Asked while the file is still open, so the record just appended must already count. In UTF-8
  // that is 22 + 23 + 2 + 18 bytes from before plus 6 for "next", 71 in all.
  Result<int64_t> size = f.size();
  ASSERT_TRUE(size.is_ok());
  EXPECT_EQ(*size, static_cast<int64_t>(read(f.name()).size()));
  ASSERT_TRUE(f.close().is_ok());
  EXPECT_EQ(read(f.name()).substr(read(f.name()).size() - 6), "next\r\n");
}

// Covers both ways of not being writable: closed, and open read-only. Neither attempt may touch
// the file's single byte.
TEST_F(TextFileTest, AppendNeedsAFileOpenForWriting) {
  TextFile f;
  f.set_name(path("page.wmf"));
  write(f.name(), "x");
  f.STRING = "record";
  expect_error_naming(f.append(), f.name());
  ASSERT_TRUE(f.open_read_deny_all().is_ok());
  expect_error_naming(f.append(), f.name());
  ASSERT_TRUE(f.close().is_ok());
  EXPECT_EQ(read(f.name()), "x");
}

TEST_F(TextFileTest, SizeOfTheOpenFile) {
  TextFile f;
  f.set_name(path("page.wmf"));
  write(f.name(), "");
  ASSERT_TRUE(f.open_read_deny_all().is_ok());
  ASSERT_TRUE(f.size().is_ok());
  // An empty file is a success with value 0, distinct from the failed result of a closed file
  // below.
  EXPECT_EQ(*f.size(), 0);
  ASSERT_TRUE(f.close().is_ok());
  // More than 16 bits can hold: a size cut to 16 bits would come out as 4464.
  write(f.name(), std::string(70000, 'w'));
  ASSERT_TRUE(f.open_read_deny_all().is_ok());
  EXPECT_EQ(*f.size(), 70000);
  ASSERT_TRUE(f.close().is_ok());
  expect_error_naming(f.size().status(), f.name());  // not open
}

TEST_F(TextFileTest, CopyReplacesTheTargetAndLeavesNoTemporaryFile) {
  TextFile f;
  f.set_name(path("page.wmf"));
  std::string bytes;
  // As 7 is odd, the low byte of i * 7 runs through all 256 values, including NUL, CR and LF, so a
  // copy that stopped at a NUL or translated line ends would differ.
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
  write(f.name(), bytes);
  const std::string target = path("copy001.wmf");
  write(target, "older and different");
  ASSERT_TRUE(f.copy_to(target).is_ok());
  EXPECT_EQ(read(target), bytes);
  EXPECT_EQ(read(f.name()), bytes);
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 2u);
}

TEST_F(TextFileTest, CopyFailuresLeaveTheTargetAlone) {
  TextFile f;
  f.set_name(path("missing.wmf"));
  const std::string target = path("copy001.wmf");
  write(target, "kept");
  // The message must name both files, since the reader cannot otherwise tell which side of the
  // copy failed.
  const Status missing_source = f.copy_to(target);
  expect_error_naming(missing_source, f.name());
  expect_error_naming(missing_source, target);
  EXPECT_EQ(read(target), "kept");

  f.set_name(path("page.wmf"));
  write(f.name(), "page");
  const std::string no_folder = path("no-such-folder/copy001.wmf");
  expect_error_naming(f.copy_to(no_folder), no_folder);
  EXPECT_FALSE(fs::exists(path("no-such-folder")));

  // A file cannot be renamed over a directory, so this fails at the target; the folder must stay
  // and nothing may be put inside it.
  const std::string into_folder = path("sub");
  fs::create_directory(into_folder);
  expect_error_naming(f.copy_to(into_folder), into_folder);
  EXPECT_TRUE(fs::is_empty(into_folder));
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 2u);  // page.wmf and copy001.wmf, no temporary left
}

// The open file is copied under its own open (which refuses copy_to by name): whole, from its
// start, replacing the target; it stays open. Not open, or to a target that cannot be
// written, it fails naming both files and leaves the target alone.
TEST_F(TextFileTest, CopyOfTheOpenFile) {
  TextFile f;
  f.set_name(path("page.wmf"));
  const std::string bytes(150000, 'p');
  write(f.name(), bytes);
  const std::string target = path("copy001.wmf");
  write(target, "older");
  expect_error_naming(f.copy_open_to(target), f.name());  // not open
  EXPECT_EQ(read(target), "older");
  ASSERT_TRUE(f.open_read_deny_all().is_ok());
  // The object's own open denies all, so even its own copy by name is refused; copy_open_to() is
  // the way to copy while holding the file.
  EXPECT_FALSE(f.copy_to(target).is_ok());
  // The second round shows that each copy begins at the start of the file: one that went on from
  // where the first stopped reading would produce an empty target.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(f.copy_open_to(target).is_ok());
    EXPECT_EQ(read(target), bytes);
  }
  const std::string into_folder = path("sub");
  fs::create_directory(into_folder);
  const Status refused = f.copy_open_to(into_folder);
  expect_error_naming(refused, f.name());
  expect_error_naming(refused, into_folder);
  EXPECT_TRUE(f.is_open());
  ASSERT_TRUE(f.close().is_ok());
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 2u);  // page.wmf and copy001.wmf, no temporary left
}

// The records are written as append() writes them; the file is replaced only once all of them
// are on disk, so a full disk keeps the previous file whole.
TEST_F(TextFileTest, ReplaceWithWritesRecordsOrKeepsThePreviousFile) {
  TextFile f;
  f.set_name(path("index.wsy"));
  // No file of that name exists yet, so this also shows that replace_with() can create one.
  ASSERT_TRUE(f.replace_with({"#REPORT,AT(354,1604)", "copia001.wmf   ", ""}));
  EXPECT_EQ(read(f.name()), "#REPORT,AT(354,1604)\r\ncopia001.wmf\r\n\r\n");

  Status full;
  {
    // The first line alone needs 22 bytes, 20 characters and CR LF, so the write fails before one
    // record is complete. The limit object lives only in this block, ahead of the checks that
    // follow.
    voska_testing::FileSizeLimit full_disk(16);
    full = f.replace_with({"#REPORT,AT(354,1604)", "copia001.wmf", "copia002.wmf"});
  }
  expect_error_naming(full, f.name());
  EXPECT_EQ(read(f.name()), "#REPORT,AT(354,1604)\r\ncopia001.wmf\r\n\r\n");
  // Counts entries of every kind, so the previous file must be the only thing in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  const std::string into_folder = path("sub");
  fs::create_directory(into_folder);
  f.set_name(into_folder);
  expect_error_naming(f.replace_with({"x"}), into_folder);
  EXPECT_TRUE(fs::is_empty(into_folder));
}

TEST_F(TextFileTest, CreateTruncatesAndRemoveDeletes) {
  TextFile f;
  f.set_name(path("index.wsy"));
  write(f.name(), "from an earlier run\r\n");
  ASSERT_TRUE(f.create().is_ok());
  EXPECT_TRUE(fs::exists(f.name()));
  EXPECT_EQ(fs::file_size(f.name()), 0u);
  EXPECT_FALSE(f.is_open());  // create leaves the file closed
  expect_error_naming(f.close(), f.name());
  ASSERT_TRUE(f.remove().is_ok());
  EXPECT_FALSE(fs::exists(f.name()));
  expect_error_naming(f.remove(), f.name());  // already gone
  // Runs after remove(), so create() has no file to truncate here.
  ASSERT_TRUE(f.create().is_ok());  // a missing file is simply created
  EXPECT_TRUE(fs::exists(f.name()));
}

TEST_F(TextFileTest, ErrorsOnMissingFilesFoldersAndBadNames) {
  fs::create_directory(path("folder"));
  struct Case {
    const char* title;
    std::string name;
  };
  // The helper looks for the whole name, so the 300-character leaf must appear in the message
  // uncut.
  const Case cases[] = {
      {"missing file", path("missing.wmf")},
      {"missing folder", path("no-such-folder/page.wmf")},
      {"a folder, not a file", path("folder")},
      {"name longer than 255 bytes", path(std::string(300, 'n'))},
      {"empty name", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TextFile f;
    f.set_name(c.name);
    expect_error_naming(f.open_read_deny_all(), c.name);
    expect_error_naming(f.open_read_write_deny_write(), c.name);
    EXPECT_FALSE(f.is_open());
    expect_error_naming(f.close(), c.name);
    // A missing file in an existing folder is the one case where create() succeeds. Calling it
    // would also make the file exist, and the remove() below would then not fail.
    if (c.name != path("missing.wmf")) expect_error_naming(f.create(), c.name);
    expect_error_naming(f.remove(), c.name);
  }
  // The folder is empty, so a removal that also deletes empty directories, as the C library's
  // remove() does on POSIX, would be caught here.
  EXPECT_TRUE(fs::is_directory(path("folder")));
  EXPECT_FALSE(fs::exists(path("no-such-folder")));
}

// A blocking open of a FIFO for reading waits until a writer appears, and one for writing waits
// for a reader. If either call waited, the test would hang rather than fail an expectation.
TEST_F(TextFileTest, APipeIsRefusedWithoutWaitingForAWriter) {
  const std::string name = path("pipe");
  // Mode 0600 lets the owner read and write, so the refusals are not a matter of permissions.
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  TextFile f;
  f.set_name(name);
  expect_error_naming(f.open_read_deny_all(), name);
  expect_error_naming(f.create(), name);
  EXPECT_FALSE(f.is_open());
}

TEST_F(TextFileTest, OpeningTwiceIsAnErrorAndKeepsTheFirstOpen) {
  TextFile f;
  f.set_name(path("page.wmf"));
  write(f.name(), "abc");
  ASSERT_TRUE(f.open_read_deny_all().is_ok());
  expect_error_naming(f.open_read_deny_all(), f.name());
  // Size 3 and the successful close() show that the refused open neither closed nor replaced the
  // first descriptor.
  EXPECT_EQ(*f.size(), 3);
  ASSERT_TRUE(f.close().is_ok());
}

}  // namespace
}  // namespace runtime::files
