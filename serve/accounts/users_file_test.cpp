/*
 * Runs UsersFile and its lock against real files in a temporary folder. The tests go from a full
 * round trip of accounts, passwords and tokens to the refusals: wrong values, wrong lines, wrong
 * modes and wrong kinds of file. The last two check what a failed save leaves behind and how two
 * changes wait for each other. They judge by outcome code, message text, file mode and bytes on
 * disk, so rewording a Spanish message can break a test.
 */
#include "serve/accounts/users_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "testing/temporary_folder.h"

namespace serve::accounts {
namespace {

namespace fs = std::filesystem;
using runtime::Outcome;
using voska_testing::read_file;
using voska_testing::write_file;

// The mask drops the file type bits: a regular file's 0100600 becomes 0600. When stat() fails the
// expectation records it and the zeroed struct gives 0.
int mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return static_cast<int>(info.st_mode & 07777);
}

class UsersFileTest : public ::testing::Test {
 protected:
  // A file of `text`, mode 0600.
  void write_users(const std::string& text) {
    write_file(path_, text);
    // The mode a newly written file gets depends on the umask, and load() refuses one such as
    // 0644, so it is set explicitly.
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  }
  // One hash for the whole test suite: each one costs tens of milliseconds and 64 MB.
  static const std::string& some_hash() {
    // A function-local static is computed on the first call and shared by the later ones.
    static const std::string hash = *hash_password("clave-de-prueba");
    return hash;
  }

  // Must stay above path_: members are initialized in declaration order, and path_ is built from
  // this folder.
  voska_testing::TemporaryFolder folder_;
  const std::string path_ = folder_ / "usuarios";
};

TEST_F(UsersFileTest, AddedAccountsSaveAndLoadWithoutTheirSecrets) {
  runtime::Result<UsersFile> file = UsersFile::load_or_new(path_);
  ASSERT_TRUE(file) << file.message();
  ASSERT_TRUE(file->add("nomina1", Role::nomina, "", "secreto-de-nomina"));
  ASSERT_TRUE(file->add("carlos", Role::empleado, "1001", "secreto-de-carlos"));
  runtime::Result<std::string> token = file->new_api_token("nomina1");
  ASSERT_TRUE(token) << token.message();
  EXPECT_EQ(token->size(), 43u);
  ASSERT_TRUE(file->save());
  EXPECT_EQ(mode_of(path_), 0600);

  const std::string text = read_file(path_);
  // Looks for both passwords and the token in the raw bytes of the file, where only their hashes
  // may stand.
  for (const std::string& secret : {std::string("secreto-de-nomina"), std::string("secreto-de-carlos"), *token}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(text.find("carlos\templeado\t1001\t$argon2id$"), std::string::npos) << text;

  // A second object read from disk shows that the checks below depend on what was saved, not on
  // what `file` still holds in memory.
  runtime::Result<UsersFile> again = UsersFile::load(path_);
  ASSERT_TRUE(again) << again.message();
  ASSERT_EQ(again->accounts().size(), 2u);
  EXPECT_TRUE(again->verify_password("carlos", "secreto-de-carlos"));
  EXPECT_FALSE(again->verify_password("carlos", "secreto-de-nomina"));
  // The password is a real one, of another account, so only the unknown name can cause the
  // refusal.
  EXPECT_FALSE(again->verify_password("nadie", "secreto-de-carlos"));
  EXPECT_EQ(again->verify_password("nomina1", "secreto-de-nomina")->role, Role::nomina);
  EXPECT_EQ(again->find_by_api_token(*token)->name, "nomina1");
  // The token without its first character: a near miss must fail as a wrong token does.
  EXPECT_FALSE(again->find_by_api_token(token->substr(1)));
  // carlos was given no token, and an empty argument must not count as his.
  EXPECT_FALSE(again->find_by_api_token(""));

  // A new token replaces the old one; a new password the old password.
  runtime::Result<std::string> second = again->new_api_token("nomina1");
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *token);
  EXPECT_FALSE(again->find_by_api_token(*token));
  ASSERT_TRUE(again->set_password("carlos", "otra-clave-mas"));
  EXPECT_FALSE(again->verify_password("carlos", "secreto-de-carlos"));
  EXPECT_TRUE(again->verify_password("carlos", "otra-clave-mas"));
  ASSERT_TRUE(again->remove("carlos"));
  // The first remove() already took the account out, so the same name is now unknown.
  EXPECT_EQ(again->remove("carlos").outcome(), Outcome::kCancelled);
  EXPECT_FALSE(again->find("carlos"));
}

TEST_F(UsersFileTest, WrongAccountsAreRefusedBeforeAnyChange) {
  UsersFile file = *UsersFile::load_or_new(path_);
  ASSERT_TRUE(file.add("ana", Role::nomina, "", "una-clave-buena"));
  struct Case {
    const char* what;
    std::string name;
    Role role;
    std::string employee;
    std::string password;
  };
  // Apart from the name already taken by ana, the cases use luis or a malformed name, so each has
  // one thing wrong. "corta" has 5 bytes, under the minimum of 8, and the last password has 1025,
  // one over the maximum.
  const Case cases[] = {
      {"name taken", "ana", Role::nomina, "", "una-clave-buena"},
      {"bad name", "ana gomez", Role::nomina, "", "una-clave-buena"},
      {"nomina with an employee", "luis", Role::nomina, "1001", "una-clave-buena"},
      {"empleado without one", "luis", Role::empleado, "", "una-clave-buena"},
      {"blank employee", "luis", Role::empleado, "  ", "una-clave-buena"},
      {"short password", "luis", Role::nomina, "", "corta"},
      {"long password", "luis", Role::nomina, "", std::string(kMaxPasswordLength + 1, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const runtime::Status added = file.add(c.name, c.role, c.employee, c.password);
    EXPECT_EQ(added.outcome(), Outcome::kUsage) << added.message();
    EXPECT_FALSE(added.message().empty());
  }
  // Only ana is left: a refused add() must not leave a partial account in the list.
  EXPECT_EQ(file.accounts().size(), 1u);
  EXPECT_EQ(file.set_password("nadie", "una-clave-buena").outcome(), Outcome::kCancelled);
  EXPECT_EQ(file.new_api_token("nadie").outcome(), Outcome::kCancelled);
}

TEST_F(UsersFileTest, LinesOfTheFile) {
  const std::string hash = some_hash();
  const std::string token(64, 'a');
  struct Case {
    std::string text;
    size_t accounts;        // when good
    std::string complaint;  // when bad: a piece of the message
  };
  const Case cases[] = {
      {"", 0, ""},
      {"# comentario\n\n   \n", 0, ""},
      {"ana\tnomina\t\t" + hash + "\t\n", 1, ""},
      {"ana\tnomina\t\t" + hash + "\t" + token + "\r\n", 1, ""},
      {"ana\tnomina\t\t" + hash + "\t\ncarlos\templeado\t1001\t" + hash + "\t\n", 2, ""},
      {"ana\tnomina\t\t" + hash + "\t", 1, ""},  // no line feed at the end
      {"# x\nana\tnomina\t" + hash + "\t\n", 0, "línea 2: se esperaban 5 campos"},
      {"ana nomina\tnomina\t\t" + hash + "\t\n", 0, "línea 1: el nombre «ana nomina»"},
      {"ana\tjefe\t\t" + hash + "\t\n", 0, "el papel «jefe» no existe"},
      {"ana\tnomina\t1001\t" + hash + "\t\n", 0, "no lleva código de empleado"},
      {"ana\templeado\t\t" + hash + "\t\n", 0, "necesita el código"},
      {"ana\templeado\t 1001\t" + hash + "\t\n", 0, "blancos al principio"},
      {"ana\tnomina\t\tclave\t\n", 0, "Argon2id"},
      {"ana\tnomina\t\t$argon2i$v=19$m=4096,t=3,p=1$abc$def\t\n", 0, "Argon2id"},
      {"ana\tnomina\t\t" + hash + "\tabc\n", 0, "64 cifras hexadecimales"},
      {"ana\tnomina\t\t" + hash + "\t" + std::string(64, 'G') + "\n", 0, "64 cifras hexadecimales"},
      {"ana\tnomina\t\t" + hash + "\t\nana\tnomina\t\t" + hash + "\t\n", 0, "línea 2: la cuenta «ana» ya está"},
      {"an\x01" "a\tnomina\t\t" + hash + "\t\n", 0, "«an?a»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_users(c.text);
    const runtime::Result<UsersFile> file = UsersFile::load(path_);
    if (c.complaint.empty()) {
      ASSERT_TRUE(file) << file.message();
      EXPECT_EQ(file->accounts().size(), c.accounts);
    } else {
      ASSERT_FALSE(file);
      EXPECT_EQ(file.outcome(), Outcome::kFailed);
      EXPECT_NE(file.message().find(c.complaint), std::string::npos) << file.message();
      // Every refusal must also name the file.
      EXPECT_NE(file.message().find(path_), std::string::npos) << file.message();
    }
  }
}

TEST_F(UsersFileTest, AFileOthersMayReadOrChangeIsRefused) {
  write_users("");
  struct Case {
    int mode;
    bool good;
  };
  // Group read passes (0640) but group write does not (0660), and either right for other users is
  // enough to refuse (0604, 0602). 0400 passes because loading needs no write permission.
  for (const Case c : {Case{0600, true}, Case{0400, true}, Case{0640, true}, Case{0660, false}, Case{0604, false},
                       Case{0602, false}, Case{0644, false}, Case{0666, false}}) {
    // Traced in decimal, as the mode is an int: 0640 shows as 416.
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(::chmod(path_.c_str(), static_cast<mode_t>(c.mode)), 0);
    const runtime::Result<UsersFile> file = UsersFile::load(path_);
    EXPECT_EQ(file.is_ok(), c.good) << file.message();
    if (!c.good) {
      EXPECT_NE(file.message().find("chmod 600 " + path_), std::string::npos) << file.message();
    }
  }
}

TEST_F(UsersFileTest, MissingFolderOrOtherKindOfFile) {
  const runtime::Result<UsersFile> missing = UsersFile::load(path_);
  EXPECT_EQ(missing.outcome(), Outcome::kNoDatabase) << missing.message();
  // The same missing path that load() refuses is a good, empty start here.
  EXPECT_TRUE(UsersFile::load_or_new(path_));
  fs::create_directory(folder_ / "carpeta");
  EXPECT_EQ(UsersFile::load(folder_ / "carpeta").outcome(), Outcome::kFailed);
  // The mode is an acceptable 0600, so the refusal must come from the kind of file. No one writes
  // to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  const runtime::Result<UsersFile> fifo = UsersFile::load(folder_ / "fifo");
  EXPECT_NE(fifo.message().find("no es un archivo regular"), std::string::npos) << fifo.message();
}

TEST_F(UsersFileTest, ASaveThatCannotBeWrittenLeavesTheFileAsItWas) {
  write_users("ana\tnomina\t\t" + some_hash() + "\t\n");
  const std::string before = read_file(path_);
  UsersFile file = *UsersFile::load(path_);
  ASSERT_TRUE(file.add("carlos", Role::empleado, "1001", "secreto-de-carlos"));
  {
    // The accounts' text is far longer than 16 bytes, so the save must fail. The limit ends with
    // this block, before the saves below.
    const voska_testing::FileSizeLimit full(16);
    const runtime::Status saved = file.save();
    EXPECT_EQ(saved.outcome(), Outcome::kInputOutput) << saved.message();
  }
  EXPECT_EQ(read_file(path_), before);
  // One entry, the users file itself: the failed save must clean up the new file it was writing
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);

  // The missing parent folder goes unnoticed on loading, where it looks like a missing file, and
  // comes out only when save() has to create one.
  UsersFile elsewhere = *UsersFile::load_or_new(folder_ / "no-existe/usuarios");
  EXPECT_EQ(elsewhere.save().outcome(), Outcome::kCannotCreate);
  // A saved file keeps the mode it had.
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  // `file` still holds both accounts after the failed save, so the same object can be saved again.
  ASSERT_TRUE(file.save());
  EXPECT_EQ(mode_of(path_), 0640);
}

TEST_F(UsersFileTest, AChangeHoldsTheFileLocked) {
  EXPECT_EQ(UsersFile::load_for_change(path_, false).outcome(), Outcome::kNoDatabase);
  {
    runtime::Result<UsersFile> made = UsersFile::load_for_change(path_, true);
    ASSERT_TRUE(made) << made.message();
    EXPECT_EQ(mode_of(path_), 0600);
  }
  EXPECT_FALSE(fs::exists(path_)) << "a file made for a change that did not happen goes again";
  {
    // The file is made again, but this time saved. The lock's destructor must now leave it in
    // place, since the path names the replacement.
    UsersFile made = *UsersFile::load_for_change(path_, true);
    ASSERT_TRUE(made.add("ana", Role::nomina, "", "clave-de-ana-1"));
    ASSERT_TRUE(made.save());
  }
  // A second change waits for the first and then reads the file the first wrote, whichever
  // of the two took the lock first on the file that was there.
  std::optional<UsersFile> first = *UsersFile::load_for_change(path_, false);
  std::optional<Account> seen;
  // flock() locks belong to the open file, not to the process, so two opens in two threads exclude
  // each other as two processes would. A failed ASSERT only leaves the lambda; `seen` then stays
  // empty and the check after the join fails.
  std::thread second([this, &seen] {
    runtime::Result<UsersFile> after = UsersFile::load_for_change(path_, false);
    ASSERT_TRUE(after) << after.message();
    seen = after->find("luis");
  });
  ASSERT_TRUE(first->add("luis", Role::empleado, "1002", "clave-de-luis-1"));
  ASSERT_TRUE(first->save());
  // Drops the last copy of the lock. Without this the second thread would wait forever and join()
  // would never return.
  first.reset();
  second.join();
  // Reading `seen` here needs no mutex, because join() orders the thread's write before it.
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->employee, "1002");
  // ana from the earlier change and luis from this one: neither was lost.
  EXPECT_EQ(UsersFile::load(path_)->accounts().size(), 2u);
}

}  // namespace
}  // namespace serve::accounts
