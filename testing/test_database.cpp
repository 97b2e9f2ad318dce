/*
 * Gives each test its own empty database and removes it afterwards. The constructor picks a SQLite
 * folder, a PostgreSQL schema or a whole PostgreSQL database, and leaves in target_ what opens it;
 * the writer connection is opened from target_ on first use. The destructor tells from the names
 * the constructor stored what there is to drop.
 */
#include "testing/test_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace voska_testing {

std::string engine_name(TestEngine engine) { return engine == TestEngine::kSqlite ? "SQLite" : "PostgreSQL"; }

TestDatabase::TestDatabase(TestEngine engine, TestTexts texts) : engine_(engine) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, the counter the databases within one:
  // process 4711 gets 4711_0, then 4711_1.
  std::string unique = std::to_string(getpid()) + "_" + std::to_string(counter++);
  if (engine == TestEngine::kSqlite) {
    folder_ = (std::filesystem::temp_directory_path() / ("voska_db_" + unique)).string();
    // A process id can come round again, so a folder left by an earlier run may have this name.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    target_ = folder_ + "/payroll.db";
    return;
  }
  const char* url = std::getenv("VOSKA_TEST_PG_URL");
  if (url == nullptr || *url == '\0') {
    skip_reason_ = "VOSKA_TEST_PG_URL is not set: start scripts/servers/postgres.sh (scripts/test does) "
                   "to run the PostgreSQL cases";
    return;
  }
  admin_url_ = url;
  auto admin = runtime::sql::open_connection(admin_url_, runtime::sql::OpenMode::kReadWrite);
  if (!admin) {
    ADD_FAILURE() << admin.message();
    skip_reason_ = "PostgreSQL server not reachable";
    return;
  }
  const std::string separator = admin_url_.find('?') == std::string::npos ? "?" : "&";
  if (texts != TestTexts::kUtf8) {
    const bool any_bytes = texts == TestTexts::kAnyBytes;
    database_ = (any_bytes ? "voska_b_" : "voska_l_") + unique;
    // One statement at a time: CREATE DATABASE cannot run inside the block a script makes.
    runtime::Status created = (*admin)->execute_script("DROP DATABASE IF EXISTS " + database_);
    if (created) {
      // PostgreSQL accepts an encoding or locale unlike the template's only when copying
      // template0.
      created = (*admin)->execute_script(
          "CREATE DATABASE " + database_ +
          (any_bytes ? " ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'"
                     : " ENCODING 'UTF8' LC_COLLATE 'es_CO.UTF-8' LC_CTYPE 'es_CO.UTF-8'") +
          " TEMPLATE template0");
    }
    EXPECT_TRUE(created.is_ok()) << created.message();
    target_ = admin_url_ + separator + "dbname=" + database_;  // a later dbname wins over the path
    return;
  }
  schema_ = "voska_t_" + unique;
  runtime::Status created = (*admin)->execute_script("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
  EXPECT_TRUE(created.is_ok()) << created.message();
  // %3D is an encoded "=", so each connection to target_ starts with search_path set to the schema
  // and scripts need no schema prefix.
  target_ = admin_url_ + separator + "options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
  // The writer's session must end before its file, schema or database is removed.
  writer_.reset();
  if (engine_ == TestEngine::kSqlite) {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    return;
  }
  if ((schema_.empty() && database_.empty()) || !skip_reason_.empty()) return;
  auto admin = runtime::sql::open_connection(admin_url_, runtime::sql::OpenMode::kReadWrite);
  if (!admin) return;
  if (!schema_.empty()) (void)(*admin)->execute_script("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  // WITH (FORCE) ends sessions a failed test may have left open.
  if (!database_.empty()) (void)(*admin)->execute_script("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
}

runtime::sql::Connection& TestDatabase::writer() {
  if (!writer_) {
    // On SQLite the constructor made only the folder, so this open has to create the file.
    auto opened = runtime::sql::open_connection(target_, runtime::sql::OpenMode::kCreate);
    if (!opened) {
      ADD_FAILURE() << opened.message();
      // A reference must be returned and there is none to give, so the whole test program ends
      // here.
      std::abort();
    }
    writer_ = std::move(*opened);
  }
  return *writer_;
}

void TestDatabase::run(const std::string& script) {
  runtime::Status status = writer().execute_script(script);
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(status.is_ok()) << status.message() << "\n" << script;
}

}  // namespace voska_testing
