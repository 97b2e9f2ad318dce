// The manual page voska(1) made by the build, checked against what `voska --help` says: groff
// reads it without a warning, it lists every subcommand with every option and value name that
// the subcommand's --help lists, the exit codes of --help's table, and the files voska reads
// and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testing/process.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::env_or_null;
using voska_testing::ProcessResult;
using voska_testing::run_process;

fs::path manual_page() {
  const char* dir = env_or_null("VOSKA_BINARY_DIR");
  return fs::path(dir != nullptr ? dir : ".") / "share/voska.1";
}

ProcessResult voska(const std::vector<std::string>& arguments) { return voska_testing::run_voska(arguments); }

// The page as text, one paragraph per line (lines long enough never to wrap or hyphenate).
std::string page_text() {
  const ProcessResult run =
      run_process({"groff", "-k", "-man", "-Tutf8", "-P-cbou", "-rLL=2000n", "-rHY=0", manual_page().string()});
  return run.out + run.err;
}

// The text of the section that starts with the heading line `heading` and ends at the next
// heading of the same level (a line indented as little).
std::string section(const std::string& text, const std::string& heading) {
  const std::regex start("(^|\\n)" + heading + "\\n");
  std::smatch match;
  if (!std::regex_search(text, match, start)) return "";
  const size_t from = match.position(0) + match.length(0);
  const size_t indent = heading.find_first_not_of(' ');
  const std::regex next("\\n {" + std::to_string(indent) + "}[^ \\n]");
  std::smatch end;
  const std::string rest = text.substr(from);
  return std::regex_search(rest, end, next) ? rest.substr(0, end.position(0)) : rest;
}

// The subcommands `voska --help` lists.
std::vector<std::string> subcommands() {
  const std::string help = voska({"--help"}).out;
  const size_t at = help.find("Subórdenes:\n");
  std::vector<std::string> names;
  if (at == std::string::npos) return names;
  const std::regex line("\\n  ([a-z][-a-z]*) ");
  const std::string rest = help.substr(at);
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), line); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST(ManualPageTest, GroffReadsItWithoutWarnings) {
  ASSERT_TRUE(fs::exists(manual_page()));
  const ProcessResult run = run_process({"groff", "-k", "-man", "-Tutf8", "-ww", "-z", manual_page().string()});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out + run.err, "");
}

TEST(ManualPageTest, ListsEveryOptionThatHelpLists) {
  const std::string text = page_text();
  const std::vector<std::string> commands = subcommands();
  // Whatever subcommands --help lists are checked; these five at least.
  for (const char* known : {"init", "loans", "schedule", "print", "demo"}) {
    EXPECT_NE(std::find(commands.begin(), commands.end(), known), commands.end()) << known;
  }
  const std::string synopsis = section(text, "SINOPSIS");
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    EXPECT_NE(synopsis.find("voska " + command), std::string::npos) << synopsis;
    const std::string entry = section(text, "   voska " + command);
    ASSERT_FALSE(entry.empty()) << text;
    const std::string help = voska({command, "--help"}).out;
    // Each option line of --help: "  --name VALUE..." (or "  -h,--help"); the names and the value
    // name are on the page, the value right after the name.
    const std::regex option_line("\\n  (-[-a-z,!]+)( ([^ =\\n]+))?");
    int options = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option_line); it != std::sregex_iterator(); ++it) {
      const std::string names = (*it)[1];
      const std::string value = (*it)[3];
      std::smatch name;
      static const std::regex option_name("-+[a-z][-a-z]*");
      for (auto n = std::sregex_iterator(names.begin(), names.end(), option_name);
           n != std::sregex_iterator(); ++n) {
        const std::string option = n->str();
        if (option == "-h" || option == "--help") continue;  // under "Opciones generales"
        ++options;
        const bool takes_value = !value.empty() && value != "OBLIGATORIO" && names.find(',') == std::string::npos;
        const std::string expected = takes_value ? option + " " + value : option;
        EXPECT_NE(entry.find(expected), std::string::npos) << expected << "\n" << entry;
        EXPECT_NE(synopsis.find(option), std::string::npos) << option;
      }
    }
    // Positionals: "  name VALUE" under "Argumentos:"; the page shows the value name.
    const size_t positionals = help.find("Argumentos:\n");
    if (positionals != std::string::npos) {
      std::smatch positional;
      const std::string rest = help.substr(positionals);
      ASSERT_TRUE(std::regex_search(rest, positional, std::regex("\\n  [a-z]+ ([A-Z]+)")));
      EXPECT_NE(entry.find(positional[1].str()), std::string::npos) << entry;
      ++options;
    }
    EXPECT_GT(options, 0) << help;
  }
  EXPECT_NE(section(text, "   Opciones generales").find("--help"), std::string::npos);
}

// Every subcommand that opens the payroll says the same of --db, in its --help and on the page.
TEST(ManualPageTest, EverySubcommandDescribesTheDatabaseAlike) {
  const std::string text = page_text();
  std::set<std::string> in_help;
  std::set<std::string> on_page;
  int with_database = 0;
  for (const std::string& command : subcommands()) {
    const std::string help = voska({command, "--help"}).out;
    std::smatch line;
    if (!std::regex_search(help, line, std::regex("\\n  --db [^ ]+ [^ ]+ +([^\\n]+)"))) continue;
    ++with_database;
    in_help.insert(line[1]);
    const std::string entry = section(text, "   voska " + command);
    std::smatch paragraph;
    ASSERT_TRUE(std::regex_search(entry, paragraph, std::regex("--db [^ \\n]+\\n +([^\\n]+)"))) << entry;
    on_page.insert(paragraph[1]);
  }
  EXPECT_GE(with_database, 5);  // init, loans, schedule, print, print-all
  ASSERT_EQ(in_help.size(), 1u);
  ASSERT_EQ(on_page.size(), 1u);
  EXPECT_EQ(on_page.begin()->rfind(*in_help.begin(), 0), 0u) << *on_page.begin();  // the page adds "Obligatoria."
}

TEST(ManualPageTest, ListsTheExitCodesAndTheFiles) {
  const std::string text = page_text();
  const std::string codes = "\n" + section(text, "ESTADO DE SALIDA");
  std::set<std::string> listed;
  const std::regex code_line("\\n {7}([0-9]+) +[^ ]");
  for (auto it = std::sregex_iterator(codes.begin(), codes.end(), code_line);
       it != std::sregex_iterator(); ++it) {
    listed.insert((*it)[1]);
  }
  // The same codes as the table at the end of `voska --help`.
  const std::string help = voska({"--help"}).out;
  const size_t table = help.find("Códigos de salida:\n");
  ASSERT_NE(table, std::string::npos) << help;
  std::set<std::string> in_help;
  const std::string help_table = help.substr(table);
  const std::regex help_line("\\n  ([0-9]+) +[^ ]");
  for (auto it = std::sregex_iterator(help_table.begin(), help_table.end(), help_line); it != std::sregex_iterator();
       ++it) {
    in_help.insert((*it)[1]);
  }
  EXPECT_GE(in_help.size(), 5u) << help;
  EXPECT_EQ(listed, in_help) << codes;

  const std::string files = section(text, "ARCHIVOS");
  for (const char* file : {"payroll.db", "TRMB.xlsx", "001.wmf", ".wsy", "voska-report-", "dispositivo.ini"}) {
    EXPECT_NE(files.find(file), std::string::npos) << file << "\n" << files;
  }
  for (const char* heading : {"NOMBRE", "DESCRIPCIÓN", "ENTORNO", "EJEMPLOS", "VÉASE TAMBIÉN"}) {
    EXPECT_FALSE(section(text, heading).empty()) << heading;
  }
}

}  // namespace
}  // namespace voska_e2e
