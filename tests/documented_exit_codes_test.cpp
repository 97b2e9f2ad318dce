// The exit codes the documentation lists for one command are the codes that command gives: the
// command is run into each of its ways out, and the set of codes it exits with must be the
// documented list, no code missing and none more. (README's table of every code is held to
// runtime/core/outcome.h by app/exit_codes_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testing/file_contents.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::env_or_null;
using voska_testing::ProcessResult;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;

// The codes of the sentence that starts with `lead` in the document `name` of docs/: every
// number that follows the lead's colon or a semicolon ("Exit codes of `voska init`: 0 done;
// 1 ...; 64 ...").
std::set<int> documented_codes(const std::string& name, const std::string& lead) {
  const char* source = env_or_null("VOSKA_SOURCE_DIR");
  EXPECT_NE(source, nullptr);
  if (source == nullptr) return {};
  const std::string text = voska_testing::read_file(fs::path(source) / "docs" / name);
  const size_t start = text.find(lead);
  EXPECT_NE(start, std::string::npos) << lead << " in docs/" << name;
  if (start == std::string::npos) return {};
  const size_t end = text.find(".\n", start);
  std::string sentence = text.substr(start + lead.size(), end - start - lead.size());
  for (char& c : sentence) c = c == '\n' ? ' ' : c;
  std::set<int> codes;
  const std::regex code(R"((?:^|;) *(\d+) )");
  for (std::sregex_iterator it(sentence.begin(), sentence.end(), code), stop; it != stop; ++it) {
    codes.insert(std::stoi((*it)[1]));
  }
  return codes;
}

struct WayOut {
  const char* name;
  std::function<std::vector<std::string>()> arguments;  // after `voska`, made when it runs
  int exit_code;
};

class DocumentedExitCodesTest : public ::testing::Test {
 protected:
  // Runs every way out in the test's folder, checks each one's code and returns the codes seen.
  std::set<int> run_all(const std::vector<WayOut>& ways) {
    std::set<int> seen;
    for (const WayOut& way : ways) {
      SCOPED_TRACE(way.name);
      voska_testing::ProcessOptions options;
      options.cwd = folder_;
      const ProcessResult run = voska_testing::run_voska(way.arguments(), options);
      EXPECT_EQ(run.exit_code, way.exit_code) << run.describe();
      seen.insert(run.exit_code);
    }
    return seen;
  }

  voska_testing::TemporaryFolder temporary_;
  const fs::path& folder_ = temporary_.path();
};

// `voska init`: docs/database.md lists its codes.
TEST_F(DocumentedExitCodesTest, InitGivesTheCodesDatabaseMdLists) {
  std::ofstream(folder_ / "texto.db") << "esto no es una base de datos SQLite\n";
  fs::create_directory(folder_ / "carpeta.db");
  TestDatabase locked(TestEngine::kSqlite);
  std::vector<WayOut> ways = {
      {"created", [] { return std::vector<std::string>{"init", "--db", "nueva.db"}; }, 0},
      {"tables there, no --force", [] { return std::vector<std::string>{"init", "--db", "nueva.db"}; }, 1},
      {"no --db", [] { return std::vector<std::string>{"init"}; }, 64},
      {"a --db of no known kind", [] { return std::vector<std::string>{"init", "--db", "mysql://servidor/nomina"}; },
       64},
      {"not SQLite", [] { return std::vector<std::string>{"init", "--db", "texto.db"}; }, 66},
      {"a folder", [] { return std::vector<std::string>{"init", "--db", "carpeta.db"}; }, 66},
      {"its folder missing", [] { return std::vector<std::string>{"init", "--db", "no-hay/nueva.db"}; }, 66},
      {"a server that is not there",
       [this] {
         return std::vector<std::string>{"init", "--db", "postgresql:///nomina?host=" + folder_.string()};
       },
       69},
      {"locked by another program",
       [&locked] {
         EXPECT_TRUE(locked.writer().execute_script("BEGIN EXCLUSIVE; CREATE TABLE OTRA (X INTEGER)").is_ok());
         return std::vector<std::string>{"init", "--db", locked.target(), "--force"};
       },
       75},
  };
  std::set<int> documented = documented_codes("database.md", "Exit codes of `voska init`:");
  if (const char* url = env_or_null("VOSKA_TEST_PG_URL")) {
    std::string refused(url);
    refused.replace(refused.find("user=voska"), 10, "user=voska_no_such_role");
    ways.push_back({"login refused", [refused] { return std::vector<std::string>{"init", "--db", refused}; }, 77});
  } else {
    documented.erase(77);  // only the PostgreSQL server can refuse a login
  }
  EXPECT_EQ(run_all(ways), documented);
}

}  // namespace
}  // namespace voska_e2e
