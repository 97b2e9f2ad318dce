// How a name is written by FileReplacement, after what it leads to: a regular file replaced
// keeping its mode, a link followed, a FIFO (and so a character device, by the same path)
// written in place, anything else refused, an existing file the process may not write refused.
// Tests never write to /dev: a character device is only classified here.
#include "runtime/files/target_kind.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <string>

#include "runtime/files/file_replacement.h"
#include "testing/file_contents.h"
#include "testing/temporary_folder.h"

namespace runtime::files {
namespace {

namespace fs = std::filesystem;
using voska_testing::read_file;
using voska_testing::write_file;

// A listening Unix socket at `path`; returns its descriptor.
int make_socket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  return fd;
}

TEST(TargetKindTest, EachKindOfFileIsWrittenItsOwnWay) {
  voska_testing::TemporaryFolder folder;
  write_file(folder / "file.pdf", "pdf");
  fs::create_directory(folder / "folder");
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  const int socket_fd = make_socket(folder / "socket");
  fs::create_symlink(folder / "pipe", folder / "to-pipe");
  fs::create_symlink(folder / "file.pdf", folder / "to-file");
  fs::create_symlink(folder / "nothing", folder / "to-nothing");
  struct Case {
    std::string path;
    TargetKind kind;
  };
  const Case cases[] = {
      {folder / "file.pdf", TargetKind::kRegular}, {folder / "new.pdf", TargetKind::kMissing},
      {folder / "folder", TargetKind::kFolder},    {folder / "pipe", TargetKind::kInPlace},
      {"/dev/null", TargetKind::kInPlace},         {folder / "socket", TargetKind::kOther},
      {folder / "to-pipe", TargetKind::kInPlace},  {folder / "to-file", TargetKind::kRegular},
      {folder / "to-nothing", TargetKind::kMissing},
  };
  for (const Case& c : cases) EXPECT_EQ(target_kind(c.path), c.kind) << c.path;
  // Links lead to their target, made or not; a loop is refused.
  EXPECT_EQ(*followed_links(folder / "to-file"), fs::canonical(folder / "file.pdf").string());
  EXPECT_EQ(*followed_links(folder / "to-nothing"), folder / "nothing");
  fs::create_symlink(folder / "loop-b", folder / "loop-a");
  fs::create_symlink(folder / "loop-a", folder / "loop-b");
  EXPECT_FALSE(followed_links(folder / "loop-a"));
  close(socket_fd);
}

// A FIFO is written in place: its reader gets the whole contents and it stays a FIFO (a
// character device takes the same path: open for writing, no replacement).
TEST(TargetKindTest, AFifoIsWrittenInPlace) {
  voska_testing::TemporaryFolder folder;
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(pipe, folder / "link");
  std::future<std::string> read = std::async(std::launch::async, [&] { return read_file(pipe); });
  const std::string contents(200000, 'p');  // more than a pipe holds at once
  ASSERT_TRUE(replace_file(folder / "link", contents));
  EXPECT_EQ(read.get(), contents);
  EXPECT_EQ(target_kind(pipe), TargetKind::kInPlace);
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  // A library that writes by name writes a file of its own, copied in at the end.
  std::future<std::string> again = std::async(std::launch::async, [&] { return read_file(pipe); });
  Result<FileReplacement> named = FileReplacement::begin(pipe);
  ASSERT_TRUE(named) << named.message();
  const std::string by_name = named->temporary_path();
  ASSERT_FALSE(by_name.empty());
  write_file(by_name, "written by name");
  ASSERT_TRUE(named->commit());
  EXPECT_EQ(again.get(), "written by name");
  EXPECT_FALSE(fs::exists(by_name));
}

// A link is followed: its target is replaced, the link stays; the replaced file keeps its mode.
TEST(TargetKindTest, ALinksTargetIsReplacedKeepingItsMode) {
  voska_testing::TemporaryFolder folder;
  fs::create_directory(folder / "real");
  const std::string target = folder / "real/libranza.pdf";
  write_file(target, "old");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  fs::create_symlink("real/libranza.pdf", folder / "libranza.pdf");
  ASSERT_TRUE(replace_file(folder / "libranza.pdf", "new"));
  EXPECT_TRUE(fs::is_symlink(folder / "libranza.pdf"));
  EXPECT_EQ(read_file(target), "new");
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // A link to nothing yet makes its target.
  fs::create_symlink("real/new.pdf", folder / "new.pdf");
  ASSERT_TRUE(replace_file(folder / "new.pdf", "made"));
  EXPECT_TRUE(fs::is_symlink(folder / "new.pdf"));
  EXPECT_EQ(read_file(folder / "real/new.pdf"), "made");
  // No temporary file is left in either folder.
  for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

TEST(TargetKindTest, AFolderOrASocketIsRefused) {
  voska_testing::TemporaryFolder folder;
  fs::create_directory(folder / "folder");
  const int socket_fd = make_socket(folder / "socket");
  const Status into_folder = replace_file(folder / "folder", "x");
  EXPECT_EQ(into_folder.message(), "es una carpeta, no un archivo");
  const Status into_socket = replace_file(folder / "socket", "x");
  EXPECT_EQ(into_socket.message(), "no es un archivo regular, ni un dispositivo de caracteres ni una FIFO");
  EXPECT_EQ(target_kind(folder / "socket"), TargetKind::kOther);
  close(socket_fd);
}

// A read-only file is refused, not replaced. Root writes any file, so as root the check runs
// in a child that has become the unprivileged user 65534 (nobody), on a file that user owns:
// the rule is the one open() applies to that user. The child works from inside the folder, as
// the test's TMPDIR need not be open to that user.
TEST(TargetKindTest, AFileTheUserMayNotWriteIsRefusedNotReplaced) {
  voska_testing::TemporaryFolder folder;
  const std::string target = folder / "index.wsy";
  write_file(target, "earlier");
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);  // the folder takes new files: only the mode refuses
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(folder.path().c_str()) != 0) _exit(10);
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(11);
    const Status replaced = replace_file("index.wsy", "new");
    _exit(replaced ? 1 : replaced.message() == "no hay permiso de acceso" ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced; 2: another message; 10, 11: the child could not start";
  EXPECT_EQ(read_file(target), "earlier");
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

}  // namespace
}  // namespace runtime::files
