// The page cache of an SQLite connection: at most 128 KiB of pages for each connection the
// program opens, whatever the database's journal, so that a connection per core stays small.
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

TEST(SqlitePageCache, EachConnectionKeepsAtMost128KibOfPages) {
  // A WAL database is opened for writing with an authorizer that lets only reads through: the
  // bound passes it too.
  for (const char* journal : {"DELETE", "WAL"}) {
    SCOPED_TRACE(journal);
    TestDatabase db(TestEngine::kSqlite);
    db.run(std::string("PRAGMA journal_mode = ") + journal);
    for (const OpenMode mode : {OpenMode::kReadOnly, OpenMode::kReadWrite}) {
      Result<std::unique_ptr<Connection>> opened = open_connection(db.target(), mode);
      ASSERT_TRUE(opened) << opened.message();
      const Result<std::vector<std::string>> size = first_column(**opened, "PRAGMA cache_size");
      ASSERT_TRUE(size) << size.message();
      EXPECT_EQ(*size, std::vector<std::string>{"-128"});  // negative: KiB, not pages
    }
  }
}

}  // namespace
}  // namespace runtime::sql
