// `voska init` run as a command, on both engines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "testing/test_database.h"

namespace {

using appdata::testing::TestDatabase;
using appdata::testing::TestEngine;

struct CommandRun {
  int exit_code;
  std::string output;  // stdout and stderr
};

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

CommandRun voska(const std::string& arguments) {
  std::string command = quoted(VOSKA_COMMAND) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  CommandRun run{-1, ""};
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class InitCommandTest : public ::testing::TestWithParam<TestEngine> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
  }
  std::unique_ptr<TestDatabase> db_;
};

TEST_P(InitCommandTest, CreatesRefusesAndReplaces) {
  std::string db = "--db " + quoted(db_->target());
  CommandRun created = voska("init " + db + " --sample");
  EXPECT_EQ(created.exit_code, 0) << created.output;
  EXPECT_NE(created.output.find("P-2024-001"), std::string::npos) << created.output;

  CommandRun refused = voska("init " + db);
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  EXPECT_NE(refused.output.find("--force"), std::string::npos) << refused.output;

  CommandRun replaced = voska("init " + db + " --force");
  EXPECT_EQ(replaced.exit_code, 0) << replaced.output;
  auto cursor = db_->writer().query("SELECT COUNT(*) FROM MSP");
  ASSERT_TRUE(cursor.is_ok()) << cursor.message();
  ASSERT_TRUE(*(*cursor)->next());
  EXPECT_EQ((*cursor)->value(0).text, "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, InitCommandTest, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const ::testing::TestParamInfo<TestEngine>& engine_info) {
                           return appdata::testing::engine_name(engine_info.param);
                         });

TEST(VoskaCommandTest, HelpAndUsageErrors) {
  struct Case { const char* arguments; int exit_code; const char* mentions; };
  for (const Case& c : {Case{"--help", 0, "init"}, Case{"init --help", 0, "--sample"}, Case{"", 64, ""},
                        Case{"init", 64, "--db"}, Case{"init --db x.db --bogus", 64, "--bogus"},
                        Case{"nada", 64, "no existe la suborden «nada»"}}) {
    SCOPED_TRACE(c.arguments);
    CommandRun run = voska(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
  }
}

}  // namespace
