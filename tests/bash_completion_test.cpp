// The bash completion made by the build, run in a plain bash: subcommands, every option of
// each subcommand's --help, and the values of options (the destinations, devices and formats,
// file and folder names, the CUPS queues).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/cups_jobs.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::env_or_null;
using voska_testing::ProcessResult;
using voska_testing::run_process;

fs::path completion_script() {
  const char* dir = env_or_null("VOSKA_BINARY_DIR");
  return fs::path(dir != nullptr ? dir : ".") / "share/voska.bash-completion";
}

class BashCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "salida");
    std::ofstream(folder_ / "payroll.db") << "";
    std::ofstream(folder_ / "pagos.pdf") << "";
  }

  // What the completion offers for the command line `words` (the last one being completed),
  // run in the test's folder.
  std::set<std::string> offers(const std::vector<std::string>& words) {
    // The script and the words go to bash as arguments, never as text of its program.
    static constexpr const char* kProgram =
        "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _voska; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::vector<std::string> argv = {"bash", "--norc", "--noprofile", "-c", kProgram, "bash",
                                     completion_script().string()};
    argv.insert(argv.end(), words.begin(), words.end());
    voska_testing::ProcessOptions options;
    options.cwd = folder_;
    const std::string out = run_process(argv, options).out;
    std::set<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) found.insert(line);
    }
    return found;
  }

  voska_testing::TemporaryFolder temporary_;
  const fs::path& folder_ = temporary_.path();
};

TEST_F(BashCompletionTest, OffersSubcommandsOptionsAndValues) {
  using Set = std::set<std::string>;
  struct Case {
    std::vector<std::string> words;
    Set expected;
  };
  const Case cases[] = {
      {{"voska", "s"}, Set{"schedule", "serve"}},
      {{"voska", "print", "--dest", ""}, Set{"Impresora", "Disco", "MetaFile"}},
      {{"voska", "print", "--dest", "Me"}, Set{"MetaFile"}},
      {{"voska", "print", "--genprint", "P"}, Set{"PDF", "PDF/A", "PostScript"}},
      {{"voska", "schedule", "--format", ""}, Set{"table", "csv", "json"}},
      {{"voska", "loans", "--format", "j"}, Set{"json"}},
      {{"voska", "print", "--pre"}, Set{"--preview-dir"}},
      {{"voska", "print", "--no"}, Set{"--no-print"}},
      {{"voska", "init", "--db", "pa"}, Set{"payroll.db", "pagos.pdf"}},
      {{"voska", "print", "--db", "=", "pay"}, Set{"payroll.db"}},
      {{"voska", "print", "--file", "sal"}, Set{"salida"}},
      {{"voska", "print", "--preview-dir", ""}, Set{"salida"}},
      {{"voska", "demo", ""}, Set{"salida"}},
      {{"voska", "print", "--employee", ""}, Set{}},
      {{"voska", "print", "--db", "x.db", "--loan", "P-1", "--ba"}, Set{"--batch"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(offers(c.words), c.expected);
  }
}

// `--printer` offers the queues CUPS knows, as lpstat lists them.
TEST_F(BashCompletionTest, PrinterOffersTheCupsQueues) {
  if (!voska_testing::cups_available()) GTEST_SKIP() << "no CUPS test server";
  const char* queue = env_or_null("VOSKA_CUPS_QUEUE");
  std::set<std::string> queues;
  std::istringstream lines(run_process({"lpstat", "-e"}).out);
  for (std::string line; std::getline(lines, line);) queues.insert(line);
  EXPECT_TRUE(queues.count(queue)) << queue;
  EXPECT_EQ(offers({"voska", "print", "--printer", ""}), queues);
}

// After `voska`, the completion offers the subcommands --help lists; after `voska SUBCOMMAND -`,
// exactly the options that its --help lists.
TEST_F(BashCompletionTest, OffersEveryOptionThatHelpLists) {
  // The subcommands as --help lists them.
  const std::string top_help = voska_testing::run_voska({"--help"}).out;
  std::vector<std::string> commands;
  const std::string listed_commands = top_help.substr(std::min(top_help.find("Subórdenes:\n"), top_help.size()));
  const std::regex command_line("\\n  ([a-z][-a-z]*) ");
  for (auto it = std::sregex_iterator(listed_commands.begin(), listed_commands.end(), command_line);
       it != std::sregex_iterator(); ++it) {
    commands.push_back((*it)[1]);
  }
  ASSERT_GE(commands.size(), 5u) << top_help;
  std::set<std::string> top_offers(commands.begin(), commands.end());
  top_offers.insert({"-h", "--help", "--version"});
  EXPECT_EQ(offers({"voska", ""}), top_offers);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::string help = voska_testing::run_voska({command, "--help"}).out;
    std::set<std::string> listed;
    const std::regex option_line("\\n  (-[-a-z,!]+)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option_line); it != std::sregex_iterator(); ++it) {
      const std::string names = (*it)[1];
      static const std::regex option_name("-+[a-z][-a-z]*");
      for (auto n = std::sregex_iterator(names.begin(), names.end(), option_name);
           n != std::sregex_iterator(); ++n) {
        listed.insert(n->str());
      }
    }
    ASSERT_FALSE(listed.empty()) << help;
    EXPECT_EQ(offers({"voska", command, "-"}), listed);
  }
}

}  // namespace
}  // namespace voska_e2e
