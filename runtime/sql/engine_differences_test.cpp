// What each engine does its own way, asked of the connection: the read snapshot and the key that
// numbers itself, on SQLite and PostgreSQL alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/sql/connection.h"
#include "testing/test_database.h"

namespace runtime::sql {
namespace {

using voska_testing::TestDatabase;
using voska_testing::TestEngine;

class EngineDifferences : public ::testing::TestWithParam<TestEngine> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
  }

  std::unique_ptr<Connection> open_reader() {
    auto opened = open_connection(db_->target(), OpenMode::kReadOnly);
    EXPECT_TRUE(opened) << opened.message();
    return opened ? std::move(*opened) : nullptr;
  }

  static std::vector<std::string> values(Connection& connection) {
    Result<std::vector<std::string>> read = first_column(connection, "SELECT V FROM T ORDER BY V");
    EXPECT_TRUE(read) << read.message();
    return read ? *read : std::vector<std::string>{};
  }

  std::unique_ptr<TestDatabase> db_;
};

// A snapshot reads one view from its first read to its end, and another can begin after it.
// PostgreSQL lets a writer commit meanwhile, unseen, and the snapshot itself writes nothing.
TEST_P(EngineDifferences, AReadSnapshotKeepsOneViewUntilItsCommit) {
  db_->run("CREATE TABLE T (V INTEGER); INSERT INTO T VALUES (1);");
  std::unique_ptr<Connection> reader = open_reader();
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->begin_read_snapshot());
  EXPECT_EQ(values(*reader), std::vector<std::string>{"1"});
  if (GetParam() == TestEngine::kPostgres) {
    db_->run("INSERT INTO T VALUES (2);");
    EXPECT_EQ(values(*reader), std::vector<std::string>{"1"});
    EXPECT_FALSE(reader->execute_script("CREATE TEMPORARY TABLE U (V INTEGER)"));  // read only
    ASSERT_TRUE(reader->execute_script("ROLLBACK"));
  } else {
    ASSERT_TRUE(reader->execute_script("COMMIT"));
    db_->run("INSERT INTO T VALUES (2);");
  }
  ASSERT_TRUE(reader->begin_read_snapshot());
  EXPECT_EQ(values(*reader), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(reader->execute_script("COMMIT"));
}

// Rows inserted without the key get numbers of their own; a name that is not a plain SQL name is
// refused before any statement is made of it, and the table stays.
TEST_P(EngineDifferences, AGeneratedKeyNumbersTheRowsThatLeaveItOut) {
  db_->run("CREATE TABLE K (ID INTEGER PRIMARY KEY, V INTEGER);");
  Connection& writer = db_->writer();
  ASSERT_TRUE(writer.make_key_generated("K", "ID"));
  db_->run("INSERT INTO K (V) VALUES (10); INSERT INTO K (V) VALUES (20);");
  Result<std::vector<std::string>> keys = first_column(writer, "SELECT COUNT(DISTINCT ID) FROM K WHERE ID IS NOT NULL");
  ASSERT_TRUE(keys) << keys.message();
  EXPECT_EQ(*keys, std::vector<std::string>{"2"});

  for (const char* name : {"", "K; DROP TABLE K", "1K", "K\"", "K.ID"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(writer.make_key_generated(name, "ID"));
    EXPECT_FALSE(writer.make_key_generated("K", name));
  }
  Result<std::vector<std::string>> columns = writer.table_columns("K");
  ASSERT_TRUE(columns) << columns.message();
  EXPECT_EQ(columns->size(), 2u);
}

// A text column made byte-ordered sorts and compares by bytes and keeps its type; a name that
// is not a plain SQL name is refused.
TEST_P(EngineDifferences, AByteOrderedTextSortsByItsBytes) {
  db_->run("CREATE TABLE C (V VARCHAR(2)); INSERT INTO C VALUES ('a1'), ('B1'), ('1Q'), ('10'), ('A1');");
  Connection& writer = db_->writer();
  ASSERT_TRUE(writer.make_text_byte_ordered("C", "V"));
  Result<std::vector<std::string>> sorted = first_column(writer, "SELECT V FROM C ORDER BY V");
  ASSERT_TRUE(sorted) << sorted.message();
  EXPECT_EQ(*sorted, (std::vector<std::string>{"10", "1Q", "A1", "B1", "a1"}));
  Result<std::vector<std::string>> above = first_column(writer, "SELECT V FROM C WHERE V >= 'B' ORDER BY V");
  ASSERT_TRUE(above) << above.message();
  EXPECT_EQ(*above, (std::vector<std::string>{"B1", "a1"}));
  if (GetParam() == TestEngine::kPostgres) {
    EXPECT_FALSE(writer.execute_script("INSERT INTO C VALUES ('abc')"));  // still two characters wide
  }
  EXPECT_FALSE(writer.make_text_byte_ordered("C", "W"));  // no such column
  for (const char* name : {"", "C; DROP TABLE C", "C\"", "C.V"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(writer.make_text_byte_ordered(name, "V"));
    EXPECT_FALSE(writer.make_text_byte_ordered("C", name));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineDifferences, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const auto& engine) { return voska_testing::engine_name(engine.param); });

}  // namespace
}  // namespace runtime::sql
