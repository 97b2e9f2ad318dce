// SQLite files in the states a real payroll file meets: in WAL mode (read where it lies, and
// nothing left beside it), in WAL mode on a read-only file system, and with a transaction a
// crashed writer left in its journal. Each run ends with a true message and its exit code, and
// a read-only run leaves nothing beside the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/process.h"
#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::ProcessResult;
using voska_testing::TestEngine;

class SqliteFilesTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kSqlite); }

  fs::path database() const { return db_->target(); }

  // The names in the database's folder.
  std::vector<std::string> beside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(database().parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Puts the database in WAL mode, with no connection left open on it.
  void to_wal_mode() {
    auto writer = runtime::sql::open_connection(db_->target(), runtime::sql::OpenMode::kReadWrite);
    ASSERT_TRUE(writer) << writer.message();
    ASSERT_TRUE((*writer)->execute_script("PRAGMA journal_mode = WAL"));
    writer->reset();
    ASSERT_EQ(beside(), std::vector<std::string>{"payroll.db"});
  }

  std::vector<std::string> schedule_arguments() const {
    return {"schedule", "--db", db_->target(), "--employee", "1001", "--loan", "P-2024-001", "--format", "json"};
  }
};

// Read where it lies, by every command that reads; nothing is left beside it, and the run
// cannot write to it.
TEST_F(SqliteFilesTest, AWalDatabaseIsReadAndNothingIsLeftBesideIt) {
  to_wal_mode();
  for (const std::vector<std::string>& arguments :
       {schedule_arguments(), std::vector<std::string>{"loans", "--db", db_->target(), "--format", "json"}}) {
    SCOPED_TRACE(arguments[0]);
    const ProcessResult run = voska(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(beside(), std::vector<std::string>{"payroll.db"});
  }
  auto reader = runtime::sql::open_connection(db_->target(), runtime::sql::OpenMode::kReadOnly);
  ASSERT_TRUE(reader) << reader.message();
  EXPECT_FALSE((*reader)->execute_script("UPDATE CPT SET DESCRIPCION = 'x'"));
  for (const char* change : {"PRAGMA journal_mode = DELETE", "PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA user_version = 7",
                             "VACUUM", "ATTACH DATABASE 'otra.db' AS otra", "CREATE TEMPORARY TABLE T (X)"}) {
    SCOPED_TRACE(change);
    EXPECT_FALSE((*reader)->execute_script(change));
  }
  EXPECT_TRUE((*reader)->execute_script("BEGIN; SELECT count(*) FROM MSP; COMMIT"));
  reader->reset();
  EXPECT_EQ(beside(), std::vector<std::string>{"payroll.db"});
}

// A WAL database on a read-only file system (a read-only bind mount of its folder in a mount
// namespace of the run's own: root, as the tests run, reads and writes past file modes, but
// not past a read-only mount): SQLite cannot make the "-shm" file it needs, and says so.
TEST_F(SqliteFilesTest, AWalDatabaseOnAReadOnlyFileSystemSaysWhyItCannotBeRead) {
  to_wal_mode();
  const std::string folder = database().parent_path().string();
  if (voska_testing::run_process({"unshare", "-m", "true"}).exit_code != 0) {
    GTEST_SKIP() << "this machine gives no mount namespace (unshare -m) for a read-only file system";
  }
  std::vector<std::string> argv = {"unshare", "-m", "sh", "-c", "mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"",
                                   folder};
  for (const std::string& part : voska_testing::voska_argv(schedule_arguments())) argv.push_back(part);
  const ProcessResult run = voska_testing::run_process(argv);
  EXPECT_EQ(run.exit_code, 66) << run.describe();
  EXPECT_NE(run.err.find("está en modo WAL y no se puede leer donde está"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("payroll.db-shm"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("no es una base de datos SQLite"), std::string::npos) << run.err;
  EXPECT_EQ(beside(), std::vector<std::string>{"payroll.db"});
}

// A writer that ended in the middle of a transaction left it in its journal: a read-only run
// cannot undo it, says so, and leaves the file and the journal as they were.
TEST_F(SqliteFilesTest, AHotJournalSaysWhatToDo) {
  const fs::path copy = folder_ / "copia";
  fs::create_directories(copy);
  // The transaction's pages spill into the file while it is open (a cache of two pages); the
  // copies made then are the state a crash leaves.
  db_->run("PRAGMA cache_size = 2; CREATE TABLE RELLENO (B BLOB);");
  db_->run("BEGIN; UPDATE CPT SET DESCRIPCION = 'a medias';"
           "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 200)"
           " INSERT INTO RELLENO SELECT randomblob(4000) FROM N;");
  fs::copy_file(database(), copy / "payroll.db");
  fs::copy_file(database().string() + "-journal", copy / "payroll.db-journal");
  db_->run("ROLLBACK");
  const auto size = fs::file_size(copy / "payroll.db");
  const auto journal_size = fs::file_size(copy / "payroll.db-journal");
  const ProcessResult run = voska(
      {"schedule", "--db", (copy / "payroll.db").string(), "--employee", "1001", "--loan", "P-2024-001"});
  EXPECT_EQ(run.exit_code, 66) << run.describe();
  EXPECT_NE(run.err.find("tiene a medias una transacción"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("payroll.db-journal"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("attempt to write a readonly database"), std::string::npos) << run.err;
  EXPECT_EQ(fs::file_size(copy / "payroll.db"), size);
  EXPECT_EQ(fs::file_size(copy / "payroll.db-journal"), journal_size);
}

}  // namespace
}  // namespace voska_e2e
