// Test support: a fresh, empty database on each engine for one test.
//
// SQLite: a file in a private temporary folder. PostgreSQL: a schema of its own on the server
// of VOSKA_TEST_PG_URL (started by scripts/servers/postgres.sh), or a database of its own for
// texts of any bytes, dropped at the end, so that tests running in parallel never see each
// other's tables.
#pragma once

#include <memory>
#include <string>

#include "runtime/sql/connection.h"

namespace voska_testing {

enum class TestEngine { kSqlite, kPostgres };

// What the texts of the database may hold: UTF-8 only, or any bytes (legacy data; on
// PostgreSQL a database of its own in SQL_ASCII, the encoding that stores bytes unchecked).
// kUtf8LanguageOrder: UTF-8 in a PostgreSQL database of its own made with a language's
// collation (es_CO.UTF-8), where texts compare as Spanish orders them ("a1" before "B1"),
// not byte by byte; the locale must exist on the machine (scripts/bootstrap makes it).
enum class TestTexts { kUtf8, kAnyBytes, kUtf8LanguageOrder };

std::string engine_name(TestEngine engine);

class TestDatabase {
 public:
  // Creates the empty database; `skip_reason` is set (and nothing created) when the engine's
  // server is not available.
  explicit TestDatabase(TestEngine engine, TestTexts texts = TestTexts::kUtf8);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  // The path or URL to open it with.
  const std::string& target() const { return target_; }
  // A read-write connection for setting up fixtures (opened on first use).
  runtime::sql::Connection& writer();
  // Runs a fixture script on the writer connection; fails the test on error.
  void run(const std::string& script);

 private:
  TestEngine engine_;
  std::string skip_reason_;
  std::string target_;
  std::string folder_;
  std::string schema_;
  std::string database_;  // a database of its own (SQL_ASCII or es_CO.UTF-8), dropped at the end
  std::string admin_url_;
  std::unique_ptr<runtime::sql::Connection> writer_;
};

}  // namespace voska_testing
