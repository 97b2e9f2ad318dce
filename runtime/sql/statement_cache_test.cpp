#include "runtime/sql/statement_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/sql/connection.h"
#include "testing/test_database.h"

namespace runtime::sql {
namespace {

struct Entry {
  int id = 0;
  bool busy = false;
};

bool idle(const Entry& entry) { return !entry.busy; }

TEST(StatementCache, KeepsAtMostItsCapacityLettingTheLeastRecentlyUsedGo) {
  StatementCache<Entry> cache(3);
  cache.insert("a", {1});
  cache.insert("b", {2});
  cache.insert("c", {3});
  EXPECT_FALSE(cache.take_overflow(idle));  // not over its capacity
  ASSERT_NE(cache.find("a"), nullptr);     // "a" used again: "b" is now the oldest
  cache.insert("d", {4});
  const std::optional<Entry> gone = cache.take_overflow(idle);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->id, 2);
  EXPECT_EQ(cache.find("b"), nullptr);
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.find("a")->id, 1);
  EXPECT_EQ(cache.find("d")->id, 4);
}

TEST(StatementCache, AStatementACursorReadsIsNeverLetGo) {
  StatementCache<Entry> cache(1);
  Entry& reading = cache.insert("SELECT 1", {1, true});
  cache.insert("SELECT 2", {2, true});
  EXPECT_FALSE(cache.take_overflow(idle));  // both in use: the cache stays over its capacity
  EXPECT_EQ(reading.id, 1);
  reading.busy = false;
  const std::optional<Entry> gone = cache.take_overflow(idle);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->id, 1);
  EXPECT_EQ(cache.find("SELECT 2")->id, 2);  // entries left stay where they were
}

// A process that prints thousands of loans sends thousands of ledger statements, each once:
// the cache stays at its capacity, and the texts sent over and over stay in it.
TEST(StatementCache, TextsSentOnceDoNotCrowdOutTheOnesSentOften) {
  StatementCache<Entry> cache(8);
  int made = 0;
  for (int loan = 0; loan < 5000; ++loan) {
    for (const std::string& text : {std::string("SELECT * FROM CMP WHERE CLASE_PRE = $1"),
                                    "SELECT * FROM LIB WHERE N_PRESTAMO = '" + std::to_string(loan) + "'"}) {
      if (cache.find(text) == nullptr) {
        cache.insert(text, {++made});
        (void)cache.take_overflow(idle);
      }
    }
    ASSERT_LE(cache.size(), 8u);
  }
  EXPECT_EQ(cache.find("SELECT * FROM CMP WHERE CLASE_PRE = $1")->id, 1);
  EXPECT_EQ(made, 5001);
}

// On each engine: a connection that is sent many texts once each answers every one of them,
// and keeps no more prepared statements than its cache holds (PostgreSQL: on the server too).
class StatementCacheEngines : public ::testing::TestWithParam<voska_testing::TestEngine> {};

TEST_P(StatementCacheEngines, ManyTextsSentOnceEachAreAnsweredAndNotAllKept) {
  voska_testing::TestDatabase db(GetParam());
  if (!db.skip_reason().empty()) GTEST_SKIP() << db.skip_reason();
  Connection& connection = db.writer();
  for (int n = 1; n <= 300; ++n) {
    const std::string value = std::to_string(n);
    const std::string_view params[] = {value};
    // A text of its own each time, and one text sent over and over between them.
    Result<std::vector<std::string>> once = first_column(connection, "SELECT " + value + " + 0", {});
    Result<std::vector<std::string>> again = first_column(connection, "SELECT $1 || ''", params);
    ASSERT_TRUE(once && again) << once.message() << again.message();
    ASSERT_EQ(*once, std::vector<std::string>{value});
    ASSERT_EQ(*again, std::vector<std::string>{value});
  }
  if (GetParam() == voska_testing::TestEngine::kPostgres) {
    Result<std::vector<std::string>> kept = first_column(connection, "SELECT count(*) FROM pg_prepared_statements");
    ASSERT_TRUE(kept) << kept.message();
    EXPECT_LE(std::stoi(kept->front()), 64);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementCacheEngines,
                         ::testing::Values(voska_testing::TestEngine::kSqlite, voska_testing::TestEngine::kPostgres),
                         [](const auto& engine) { return voska_testing::engine_name(engine.param); });

}  // namespace
}  // namespace runtime::sql
