// `voska init` run as a command, on both engines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/process.h"
#include "testing/test_database.h"

namespace {

using voska_testing::TestDatabase;
using voska_testing::TestEngine;

using voska_testing::ProcessResult;
using voska_testing::run_voska;

// Runs its tests once for each engine, with a new TestDatabase for every test.
class InitCommandTest : public ::testing::TestWithParam<TestEngine> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    // Skipping in SetUp also keeps the test's body from running, so an engine that cannot be used
    // here counts as skipped, not failed.
    if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
  }
  std::unique_ptr<TestDatabase> db_;
};

// The three runs share one database and depend on their order: the first fills it, the second must
// be refused because of the first, and the third must replace what the first left.
TEST_P(InitCommandTest, CreatesRefusesAndReplaces) {
  const ProcessResult created = run_voska({"init", "--db", db_->target(), "--sample"});
  EXPECT_EQ(created.exit_code, 0) << created.describe();
  // Expected in the sentence that --sample adds to the success message.
  EXPECT_NE(created.out.find("P-2024-001"), std::string::npos) << created.out;

  const ProcessResult refused = run_voska({"init", "--db", db_->target()});
  EXPECT_EQ(refused.exit_code, 1) << refused.describe();
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;

  const ProcessResult replaced = run_voska({"init", "--db", db_->target(), "--force"});
  EXPECT_EQ(replaced.exit_code, 0) << replaced.describe();
  // The last run had no --sample, so zero rows show that --force replaced the tables; had it kept
  // them, the sample's loans would still be counted.
  auto cursor = db_->writer().query("SELECT COUNT(*) FROM MSP");
  ASSERT_TRUE(cursor.is_ok()) << cursor.message();
  ASSERT_TRUE(*(*cursor)->next());
  EXPECT_EQ((*cursor)->value(0).text, "0");
}

// The generator puts the engine's name into each test's name in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Engines, InitCommandTest, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const ::testing::TestParamInfo<TestEngine>& engine_info) {
                           return voska_testing::engine_name(engine_info.param);
                         });

TEST(VoskaCommandTest, HelpAndUsageErrors) {
  struct Case { std::vector<std::string> arguments; int exit_code; const char* mentions; };
  // The case without arguments expects an empty text, which is found in any output, so it checks
  // only the exit code. The "nada" case checks the wording of unknown_first_word, not of the
  // parser.
  const Case cases[] = {{{"--help"}, 0, "init"}, {{"init", "--help"}, 0, "--sample"}, {{}, 64, ""},
                        {{"init"}, 64, "--db"}, {{"init", "--db", "x.db", "--bogus"}, 64, "--bogus"},
                        {{"nada"}, 64, "no existe la suborden «nada»"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProcessResult run = run_voska(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.describe();
    // Help goes to stdout, a usage error to stderr.
    EXPECT_NE((c.exit_code == 0 ? run.out : run.err).find(c.mentions), std::string::npos) << run.out << run.err;
  }
}

}  // namespace
