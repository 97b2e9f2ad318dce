// `voska users` through the program: accounts added, listed, changed and removed in a real
// users file, passwords on stdin, and the file never holding a password or a token; each way
// out with the code docs/serve.md gives it.
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "serve/accounts/users_file.h"
#include "testing/file_contents.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::read_file;

// Each test gets a folder of its own, and the accounts file in it does not exist until the test's
// first successful `add` makes it, so tests share no accounts. `users` runs the real program as a
// child process. What it wrote is then checked from outside, by reading the file's text, or by
// loading the file with the `UsersFile` class in the test's own process.
class UsersCommandTest : public ::testing::Test {
 protected:
  // `voska users ARGUMENTS --users FILE`, with `input` on stdin.
  ProcessResult users(std::vector<std::string> arguments, const std::string& input = "") const {
    arguments.insert(arguments.begin(), "users");
    arguments.insert(arguments.end(), {"--users", file_});
    ProcessOptions options;
    options.cwd = folder_.path();
    options.input = input;
    return voska_testing::run_voska(arguments, options);
  }

  voska_testing::TemporaryFolder folder_;
  // Built from `folder_`, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  const std::string file_ = folder_ / "usuarios";
};

TEST_F(UsersCommandTest, AccountsThroughTheirWholeLife) {
  const std::string ana_password = "clave-de-ana-1";
  const std::string carlos_password = "clave-de-carlos-1";
  ProcessResult run = users({"add", "ana", "--role", "nomina", "--password-stdin"}, ana_password + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  // The mask drops the file type bits of `st_mode`. The file must come out readable and writable
  // by its owner alone; with 0644 the program refuses it, as the last test checks.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // This password line ends in CR LF, ana's in LF alone. Both must verify further down without
  // their line ending.
  run = users({"add", "carlos", "--role", "empleado", "--employee", "1001", "--password-stdin"},
              carlos_password + "\r\n");
  ASSERT_EQ(run.exit_code, 0) << run.describe();

  run = users({"token", "ana"});
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  const std::string token = run.out.substr(0, run.out.find('\n'));
  EXPECT_TRUE(std::regex_match(token, std::regex("[A-Za-z0-9_-]{43}"))) << run.out;
  // Stdout holds the token and one newline, nothing more, so a caller can capture it as it is. The
  // notice that it will not be shown again goes to stderr. If no newline came, `token` would be
  // the whole output and this comparison would fail.
  EXPECT_EQ(run.out, token + "\n");
  EXPECT_NE(run.err.find("no se vuelve a mostrar"), std::string::npos) << run.err;

  run = users({"list"});
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  EXPECT_EQ(run.out,
            "CUENTA  PAPEL     EMPLEADO  TOKEN\n"
            "ana     nomina              sí\n"
            "carlos  empleado  1001      no\n");

  // The file holds hashes only; what the service reads back verifies what was typed.
  std::string text = read_file(file_);
  for (const std::string& secret : {ana_password, carlos_password, token}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  // `run` is still the `list` above, so this looks at the listing, not at the file: hashes must
  // not be printed either.
  EXPECT_EQ(run.out.find("$argon2id$"), std::string::npos);
  {
    // The block keeps this load apart from the one after `passwd` and `remove`, which has to read
    // the changed file again.
    const runtime::Result<serve::accounts::UsersFile> loaded = serve::accounts::UsersFile::load(file_);
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_TRUE(loaded->verify_password("ana", ana_password));
    EXPECT_TRUE(loaded->verify_password("carlos", carlos_password));  // the CR of the line is not the password's
    EXPECT_EQ(loaded->find_by_api_token(token)->name, "ana");
  }

  const std::string new_password = "otra-clave-de-carlos";
  run = users({"passwd", "carlos", "--password-stdin"}, new_password + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  run = users({"remove", "ana"});
  ASSERT_EQ(run.exit_code, 0) << run.describe();
  // Read again, because `text` still holds the file as it was before the password changed.
  text = read_file(file_);
  EXPECT_EQ(text.find(new_password), std::string::npos);
  const runtime::Result<serve::accounts::UsersFile> loaded = serve::accounts::UsersFile::load(file_);
  ASSERT_TRUE(loaded) << loaded.message();
  ASSERT_EQ(loaded->accounts().size(), 1u);
  EXPECT_FALSE(loaded->verify_password("carlos", carlos_password));
  EXPECT_TRUE(loaded->verify_password("carlos", new_password));
  // A token goes with its account: ana was removed, so hers must find nobody.
  EXPECT_FALSE(loaded->find_by_api_token(token));
}

// Eight `voska users add` at once on one file: every account lands, none replaces another's.
TEST_F(UsersCommandTest, CommandsAtOnceLoseNoChange) {
  constexpr int kCommands = 8;
  // One thread each, so that each command's stdin is fed while the others run.
  std::vector<ProcessResult> runs(kCommands);
  std::vector<std::thread> threads;
  threads.reserve(kCommands);
  for (int i = 0; i < kCommands; ++i) {
    // `i` is captured by value because the loop goes on changing it. `runs` is taken by reference
    // and outlives the threads, which are joined before it is read.
    threads.emplace_back([this, i, &runs] {
      ProcessOptions options;
      options.cwd = folder_.path();
      options.input = "clave-larga-" + std::to_string(i) + "\n";
      // Each thread writes only its own element, and the vector already has its full size, so
      // nothing is reallocated under the others and no lock is needed.
      runs[static_cast<size_t>(i)] = voska_testing::run_voska(
          {"users", "add", "cuenta" + std::to_string(i), "--role", "nomina", "--password-stdin", "--users", file_},
          options);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const ProcessResult& run : runs) EXPECT_EQ(run.exit_code, 0) << run.describe();
  const runtime::Result<serve::accounts::UsersFile> loaded = serve::accounts::UsersFile::load(file_);
  ASSERT_TRUE(loaded) << loaded.message();
  // Exit codes alone would not show a lost change: two commands that read the same old file and
  // wrote it back one after the other could both end with 0 and leave fewer than eight accounts.
  EXPECT_EQ(loaded->accounts().size(), static_cast<size_t>(kCommands));
  for (int i = 0; i < kCommands; ++i) {
    EXPECT_TRUE(loaded->verify_password("cuenta" + std::to_string(i), "clave-larga-" + std::to_string(i))) << i;
  }
}

// What a terminal shows while `voska` runs on it: the child on a pseudo-terminal of its own,
// each answer typed once its prompt is there.
struct TerminalRun {
  // Stays -1 when the fork fails, and is set to -1 when a signal ended the child, so it matches no
  // code a test expects.
  int exit_code = -1;
  // Output is cut up to each prompt as it is answered, so at the end this holds what came after
  // the last answered prompt.
  std::string shown;
};

TerminalRun run_on_terminal(const std::vector<std::string>& arguments, const std::string& folder,
                            const std::vector<std::pair<std::string, std::string>>& answers) {
  const std::vector<std::string> argv_text = voska_testing::voska_argv(arguments);
  // These pointers lead into `argv_text`, which must live until `execv`. The list is built before
  // the fork, so the child only has to change folder and execute. `execv` needs the null pointer
  // at the end.
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  for (const std::string& word : argv_text) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  int terminal = -1;
  // The child gets the new pseudo-terminal as its stdin, stdout and stderr; the parent reads and
  // types through `terminal`.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (chdir(folder.c_str()) == 0) execv(argv[0], argv.data());
    // Reached only if `chdir` or `execv` failed. `_exit` leaves without running the exit handlers
    // or flushing the buffers copied from the test process.
    _exit(127);
  }
  TerminalRun run;
  if (child < 0) return run;
  size_t answered = 0;
  // A safety limit for a child that hangs, not a measure: each prompt comes at once.
  for (int idle = 0; idle < 600;) {
    // Looked for in everything gathered so far, as a prompt may arrive split over two reads.
    // Answers go in order, one for each prompt.
    if (answered < answers.size() && run.shown.find(answers[answered].first) != std::string::npos) {
      const std::string typed = answers[answered].second + "\n";
      if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) break;
      // Drops the text through the prompt just answered, so that it cannot be taken for the next
      // one.
      run.shown.erase(0, run.shown.find(answers[answered].first) + answers[answered].first.size());
      ++answered;
    }
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) {
      // Only polls that bring nothing count, and output does not reset the count: 600 of them at
      // 100 ms allow about 60 seconds of silence over the whole run.
      ++idle;
      continue;
    }
    char buffer[512];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO: the child closed the terminal
    run.shown.append(buffer, static_cast<size_t>(got));
  }
  kill(child, SIGKILL);  // only if it hangs; it has ended otherwise
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  // A child that had to be killed did not exit by itself, so it gives -1.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST_F(UsersCommandTest, OnATerminalThePasswordIsAskedTwiceWithoutEcho) {
  struct Case {
    const char* what;
    std::string second;
    int code;
  };
  const std::string password = "clave-de-terminal";
  for (const Case& c : {Case{"typed twice", password, 0}, Case{"typed differently", "otra-clave-cualquiera", 64}}) {
    SCOPED_TRACE(c.what);
    // The prompts must match the program's wording exactly. With another wording nothing is typed,
    // and the run lasts until the idle limit.
    const TerminalRun run = run_on_terminal({"users", "add", "ana", "--role", "nomina", "--users", file_},
                                            folder_.path().string(),
                                            {{"Clave nueva de ana: ", password}, {"Repita la clave: ", c.second}});
    EXPECT_EQ(run.exit_code, c.code) << run.shown;
    EXPECT_EQ(run.shown.find(password), std::string::npos) << run.shown;
    EXPECT_EQ(run.shown.find(c.second), std::string::npos) << run.shown;
    if (c.code == 0) {
      const runtime::Result<serve::accounts::UsersFile> loaded = serve::accounts::UsersFile::load(file_);
      ASSERT_TRUE(loaded) << loaded.message();
      EXPECT_TRUE(loaded->verify_password("ana", password));
      // The second case adds ana again and expects no file at the end, so the first must not leave
      // its own behind.
      fs::remove(file_);
    } else {
      EXPECT_NE(run.shown.find("no son iguales"), std::string::npos) << run.shown;
      EXPECT_FALSE(fs::exists(file_));
    }
  }
}

// The code of each way out, and the list docs/serve.md gives: no code missing, none more.
TEST_F(UsersCommandTest, EachWayOutWithItsDocumentedCode) {
  // Several cases below need ana to exist, among them the taken name.
  ASSERT_EQ(users({"add", "ana", "--role", "nomina", "--password-stdin"}, "clave-de-ana-1\n").exit_code, 0);
  fs::create_directory(folder_ / "solo-lectura");
  // One command line with the exit code and the message it must give. Cases share one accounts
  // file.
  struct Way {
    const char* name;
    std::vector<std::string> arguments;  // after `voska users`; --users FILE follows unless given
    std::string input;
    int code;
    std::string said;  // a piece of stderr
  };
  const std::string missing = folder_ / "no-existe";
  // The parent folder does not exist either, so `add` cannot create the file: 73, where a command
  // that needs an existing file gives 66.
  const std::string nowhere = folder_ / "no-hay/usuarios";
  // No case is meant to change the file: `list` only reads and the others are refused, which is
  // why luis can be added again and again. Values sit just past the rule they test, such as a code
  // of 21 characters against a limit of 20. "bad role" has no password on stdin and must still
  // complain of the role, so the role is checked first.
  const std::vector<Way> ways = {
      {"list", {"list"}, "", 0, ""},
      {"unknown account", {"passwd", "nadie", "--password-stdin"}, "clave-larga-1\n", 2, "No hay ninguna cuenta «nadie»"},
      {"remove unknown", {"remove", "nadie"}, "", 2, "No hay ninguna cuenta"},
      {"taken name", {"add", "ana", "--role", "nomina", "--password-stdin"}, "clave-larga-1\n", 64, "Ya hay una cuenta «ana»"},
      {"bad name", {"add", "ana gomez", "--role", "nomina", "--password-stdin"}, "clave-larga-1\n", 64, "«ana gomez»"},
      {"no role", {"add", "luis", "--password-stdin"}, "clave-larga-1\n", 64, "necesita --role"},
      {"bad role", {"add", "luis", "--role", "jefe", "--password-stdin"}, "", 64, "debe ser nomina o empleado"},
      {"empleado without code", {"add", "luis", "--role", "empleado", "--password-stdin"}, "clave-larga-1\n", 64, "--employee"},
      {"blank code", {"add", "luis", "--role", "empleado", "--employee", " ", "--password-stdin"}, "clave-larga-1\n", 64, "en blanco"},
      {"long code", {"add", "luis", "--role", "empleado", "--employee", std::string(21, '1'), "--password-stdin"}, "clave-larga-1\n", 64, "20 caracteres"},
      {"nomina with code", {"add", "luis", "--role", "nomina", "--employee", "1001", "--password-stdin"}, "clave-larga-1\n", 64, "quite --employee"},
      {"short password", {"add", "luis", "--role", "nomina", "--password-stdin"}, "corta\n", 64, "al menos 8"},
      {"no password", {"add", "luis", "--role", "nomina", "--password-stdin"}, "", 64, "no trae la clave"},
      {"no terminal", {"add", "luis", "--role", "nomina"}, "clave-larga-1\n", 64, "--password-stdin"},
      {"list with a name", {"list", "ana"}, "", 64, "no lleva nombre"},
      {"no name", {"token"}, "", 64, "necesita el nombre"},
      {"role with token", {"token", "ana", "--role", "nomina"}, "", 64, "--role solo va con"},
      {"unknown action", {"borrar", "ana"}, "", 64, "debe ser add, remove, list, passwd o token"},
      {"missing file", {"list", "--users", missing}, "", 66, missing},
      {"missing file to change", {"token", "ana", "--users", missing}, "", 66, missing},
      {"no folder", {"add", "luis", "--role", "nomina", "--password-stdin", "--users", nowhere}, "clave-larga-1\n", 73, nowhere},
  };
  // Gathers the codes the program really returned, to be compared with the documented ones at the
  // end.
  std::set<int> seen;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // A case that names its own file must not get a second `--users`, which the fixture's `users`
    // would always append.
    const bool own_file = std::find(way.arguments.begin(), way.arguments.end(), "--users") != way.arguments.end();
    std::vector<std::string> arguments = way.arguments;
    arguments.insert(arguments.begin(), "users");
    if (!own_file) arguments.insert(arguments.end(), {"--users", file_});
    ProcessOptions options;
    options.cwd = folder_.path();
    options.input = way.input;
    const ProcessResult run = voska_testing::run_voska(arguments, options);
    EXPECT_EQ(run.exit_code, way.code) << run.describe();
    EXPECT_NE(run.err.find(way.said), std::string::npos) << run.err;
    seen.insert(run.exit_code);
  }

  // A file others may read: refused with the fix. A disk that takes no more: 74, the file whole.
  const std::string before = read_file(file_);
  ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
  ProcessResult run = users({"list"});
  EXPECT_EQ(run.exit_code, 1) << run.describe();
  EXPECT_NE(run.err.find("chmod 600"), std::string::npos) << run.err;
  seen.insert(run.exit_code);
  // Put back before the next step, or the refusal over permissions would come before the failed
  // write.
  ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
  ProcessOptions options;
  options.cwd = folder_.path();
  options.input = "clave-larga-1\n";
  // A file size limit of 0 makes writing to a regular file fail, while pipes still work. The
  // signal sent at that limit would kill the process; ignored here, and still ignored after
  // `exec`, it leaves `write` to return an error the program can report. The second "bash" fills
  // `$0`, so `"$@"` starts at the program.
  run = voska_testing::run_process(
      {"bash", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$@\"", "bash", voska_testing::voska_command(), "users", "add",
       "luis", "--role", "nomina", "--password-stdin", "--users", file_},
      options);
  EXPECT_EQ(run.exit_code, 74) << run.describe();
  EXPECT_EQ(read_file(file_), before);
  seen.insert(run.exit_code);

  // docs/serve.md: "Exit codes of `voska users`: 0 ...; 1 ...; ...".
  const char* source = voska_testing::env_or_null("VOSKA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string docs = read_file(fs::path(source) / "docs" / "serve.md");
  const std::string lead = "Exit codes of `voska users`:";
  const size_t start = docs.find(lead);
  ASSERT_NE(start, std::string::npos);
  // The sentence ends at the first period that closes a line, so the list in the document must not
  // have one earlier.
  std::string sentence = docs.substr(start + lead.size(), docs.find(".\n", start) - start - lead.size());
  // The list may be wrapped over several lines. With spaces for newlines, a code that starts a
  // line is still found by the pattern below.
  for (char& c : sentence) c = c == '\n' ? ' ' : c;
  std::set<int> documented;
  // Takes a number only at the start or after a semicolon, and only with a space behind it: "0
  // ...; 64 ..." gives 0 and 64, while a number inside an explanation is passed over.
  const std::regex code(R"((?:^|;) *(\d+) )");
  for (std::sregex_iterator it(sentence.begin(), sentence.end(), code), stop; it != stop; ++it) {
    documented.insert(std::stoi((*it)[1]));
  }
  // Compared both ways: the cases give 0, 2, 64, 66 and 73, and the two steps after them 1 and 74.
  // A new documented code needs a case here, and a new case's code must be documented.
  EXPECT_EQ(seen, documented);
}

}  // namespace
}  // namespace voska_e2e
