// The one table of exit codes, as `voska --help` prints it and as README lists it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/outcome.h"
#include "testing/process.h"

namespace {

using voska_testing::ProcessResult;
using voska_testing::run_voska;

// Walks the table and the help text side by side: each search starts where the previous code was
// found, so a code printed out of the table's order fails the test.
TEST(ExitCodeTable, HelpEndsWithEveryCodeAndItsMeaning) {
  const ProcessResult run = run_voska({"--help"});
  EXPECT_EQ(run.exit_code, 0) << run.describe();
  const std::string& help = run.out;
  const size_t table = help.find("Códigos de salida:\n");
  ASSERT_NE(table, std::string::npos) << help;
  size_t at = table;
  for (const runtime::ExitCodeRow& row : runtime::exit_code_table()) {
    const std::string line = std::to_string(runtime::exit_code(row.outcome));
    // The blanks on both sides keep a short code from matching inside a longer one: "  1 " is not
    // found in "  12 ".
    const size_t found = help.find("  " + line + " ", at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << help;
    EXPECT_NE(help.find(std::string(row.meaning), found), std::string::npos) << line;
    at = found;
  }
}

// README's table lists the same codes, in the same order, each once.
TEST(ExitCodeTable, ReadmeListsTheSameCodes) {
  const char* source = std::getenv("VOSKA_SOURCE_DIR");
  // Stops here when the variable is not set, since building a std::string from a null pointer
  // below is undefined.
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t section = readme.find("## Exit codes");
  ASSERT_NE(section, std::string::npos);
  // The section runs to the next second-level heading, or to the end of the file when it is the
  // last one. The search starts one character on, past the section's own beginning.
  const size_t end = readme.find("\n## ", section + 1);
  std::istringstream lines(readme.substr(section, end == std::string::npos ? std::string::npos : end - section));
  std::vector<int> listed;
  // Matches rows such as "| 64 | text |" and captures the 64. The table's heading and its line of
  // dashes have no number in the first cell and are passed over.
  const std::regex row(R"(^\| (\d+) \| .+ \|$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, row)) listed.push_back(std::stoi(match[1]));
  }
  std::vector<int> codes;
  for (const runtime::ExitCodeRow& r : runtime::exit_code_table()) codes.push_back(runtime::exit_code(r.outcome));
  EXPECT_EQ(listed, codes);
}

TEST(ExitCodeTable, VersionIsPrinted) {
  const ProcessResult run = run_voska({"--version"});
  EXPECT_EQ(run.exit_code, 0) << run.describe();
  const std::string& version = run.out;
  // regex_match must cover the whole output, so "voska 1.2\n" and "voska 1.2.3\n" pass, but not
  // any further text or a missing line end.
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(voska \d+\.\d+(\.\d+)?\n)"))) << version;
}

}  // namespace
