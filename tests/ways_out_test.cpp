// Every way out of `voska print`, through the command as a user's shell runs it: one table of
// rows, each with the exit code, the text stderr must hold, and what must exist and what must
// not afterwards. Every run gets a private TMPDIR, which must be empty after it: no report page
// folder (voska-report-*) and no temporary file is ever left behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/spawned_process.h"
#include "testing/test_database.h"
#include "testing/voska_process.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using appdata::testing::TestDatabase;
using appdata::testing::TestEngine;

constexpr const char* kEmployee = "1001";
constexpr const char* kLoan = "P-2024-001";

// A row of the table: the arguments after `voska`, what the run must say and leave.
struct WayOut {
  const char* name;
  std::vector<std::string> arguments;  // "{db}" is the test database, "{dir}" the output folder
  int exit_code;
  std::string stderr_holds;            // empty: anything
  std::set<std::string> files_after;   // the output folder's files afterwards
};

class WaysOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = "/tmp/voska-wo-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    root_ = folder;
    fs::create_directory(root_ / "out");
    fs::create_directory(root_ / "tmp");
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Makes the sample company in `db`.
  void sample(TestDatabase& db) {
    const ProcessResult init = run_process(VOSKA_COMMAND, {"init", "--db", db.target(), "--sample"}, root_ / "out");
    ASSERT_EQ(init.exit_code, 0) << init.err;
  }

  std::string out(const std::string& name) const { return (root_ / "out" / name).string(); }

  std::set<std::string> files_in(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  // The row's arguments with {db} and {dir} put in.
  std::vector<std::string> arguments_of(const WayOut& row, const std::string& db) const {
    std::vector<std::string> arguments;
    for (std::string argument : row.arguments) {
      for (const auto& [key, value] : {std::pair<std::string, std::string>{"{db}", db},
                                       {"{dir}", (root_ / "out").string()}}) {
        for (size_t at; (at = argument.find(key)) != std::string::npos;) argument.replace(at, key.size(), value);
      }
      arguments.push_back(argument);
    }
    return arguments;
  }

  // Runs `start` with TMPDIR set to the private one for the child only (the test's own
  // databases live in the test's).
  template <class Start>
  auto with_private_tmpdir(Start&& start) {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::optional<std::string> previous = tmpdir != nullptr ? std::optional<std::string>(tmpdir) : std::nullopt;
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    auto started = start();
    if (previous) {
      setenv("TMPDIR", previous->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    return started;
  }

  // Runs the row with `db` as {db} and checks what it must say and leave.
  void check(const WayOut& row, const std::string& db) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> arguments = arguments_of(row, db);
    const ProcessResult run = with_private_tmpdir([&] { return run_process(VOSKA_COMMAND, arguments, root_ / "out"); });
    check_after(row, run);
  }

  // Checks what the run `run` of `row` said and left, and empties the folders for the next row.
  void check_after(const WayOut& row, const ProcessResult& run) {
    EXPECT_EQ(run.exit_code, row.exit_code) << run.err;
    EXPECT_NE(run.err.find(row.stderr_holds), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Success"), std::string::npos) << run.err;
    EXPECT_EQ(files_in(root_ / "out"), row.files_after);
    EXPECT_EQ(files_in(root_ / "tmp"), std::set<std::string>{}) << "left in TMPDIR";
    for (const auto& entry : fs::directory_iterator(root_ / "out")) fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(root_ / "tmp")) fs::remove_all(entry.path());
  }

  fs::path root_;
};

std::vector<std::string> print_args(std::vector<std::string> extra, const char* db = "{db}") {
  std::vector<std::string> arguments = {"print", "--db", db, "--employee", kEmployee, "--loan", kLoan, "--batch"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

// The database cannot be used: each way says why, with its own code, before anything is made.
TEST_F(WaysOutTest, DatabaseThatCannotBeUsed) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  const std::string folder = (root_ / "tmp-db").string();
  fs::create_directory(folder);
  const std::string text_file = (root_ / "no-es-base.db").string();
  {
    std::ofstream(text_file) << "esto no es una base de datos SQLite, sino un texto cualquiera\n";
  }
  const std::string bare = (root_ / "vacia.db").string();
  {
    TestDatabase empty(TestEngine::kSqlite);
    (void)empty.writer().execute_script("CREATE TABLE OTRA (X INTEGER)");
    fs::copy_file(empty.target(), bare);
  }
  const std::vector<WayOut> rows = {
      {"missing file", print_args({}, "/nonexistent/payroll.db"), 66, "No existe el archivo de base de datos", {}},
      {"a folder", print_args({}, folder.c_str()), 66, "es una carpeta", {}},
      {"not SQLite", print_args({}, text_file.c_str()), 66, "no es una base de datos SQLite", {}},
      {"no payroll tables", print_args({}, bare.c_str()), 66, "Falta la tabla MSP en la base de datos.", {}},
      {"unknown scheme", print_args({}, "mysql://servidor/nomina"), 64,
       "usa el esquema mysql:// que voska no conoce; se aceptan un archivo SQLite", {}},
  };
  for (const WayOut& row : rows) check(row, db.target());
}

// Another program holds the SQLite file locked: the run says so and asks to try again (75),
// never that the file is not a database.
TEST_F(WaysOutTest, LockedSqliteFile) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  ASSERT_TRUE(db.writer().execute_script("BEGIN EXCLUSIVE; UPDATE CPT SET DESCRIPCION = DESCRIPCION").is_ok());
  check({"locked", print_args({"--dest", "Disco", "--file", out("libranza.pdf")}), 75,
         "está bloqueada por otro programa; inténtelo de nuevo", {}},
        db.target());
  ASSERT_TRUE(db.writer().execute_script("ROLLBACK").is_ok());
}

// A PostgreSQL server that cannot be reached (69), a database it does not have (66), a login
// it refuses (77).
TEST_F(WaysOutTest, PostgresqlThatCannotBeUsed) {
  const char* url = std::getenv("VOSKA_TEST_PG_URL");
  if (url == nullptr || *url == '\0') GTEST_SKIP() << "no PostgreSQL test server (scripts/servers/postgres.sh)";
  const std::string server(url);
  auto with = [&](const std::string& from, const std::string& to) {
    std::string changed = server;
    const size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << server;
    return at == std::string::npos ? changed : changed.replace(at, from.size(), to);
  };
  const std::string unreachable = with("host=", "host=/nonexistent/socket/folder&application_name=");
  const std::string no_database = with("/voska_test?", "/voska_no_such_database?");
  const std::string no_login = with("user=voska", "user=voska_no_such_role");
  const std::vector<WayOut> rows = {
      {"unreachable", print_args({}, unreachable.c_str()), 69, "No se puede llegar al servidor PostgreSQL", {}},
      {"no such database", print_args({}, no_database.c_str()), 66, "La base de datos PostgreSQL no existe", {}},
      {"login refused", print_args({}, no_login.c_str()), 77, "PostgreSQL rechazó la conexión", {}},
  };
  for (const WayOut& row : rows) check(row, server);
}

// A halt (an amount of 12 digits where the ledger's column holds 11, read with the ledger's
// cursor open) on each engine and for each destination: the message, exit 3, no crash at
// exit, nothing written and nothing left in TMPDIR.
TEST_F(WaysOutTest, HaltOnEachEngine) {
  for (TestEngine engine : {TestEngine::kSqlite, TestEngine::kPostgres}) {
    SCOPED_TRACE(appdata::testing::engine_name(engine));
    TestDatabase db(engine);
    if (!db.skip_reason().empty()) continue;
    sample(db);
    db.run("UPDATE LIB SET VALOR = VALOR + 123400000000 WHERE N_PRESTAMO = 'P-2024-001' AND CONCEPTO = '0301'");
    for (const char* destination : {"Disco", "MetaFile", "Impresora"}) {
      check({destination, print_args({"--dest", destination, "--file", out("libranza"), "--no-print"}), 3,
             "no cabe en un campo decimal de 11 dígitos", {}},
            db.target());
    }
  }
}

// A run held in its preview, ended by a signal: the code of the signal (143, 130, 129), the
// page folder gone from TMPDIR, nothing printed and no spreadsheet begun. For "Disco" no PDF
// exists (its pages print after the preview); for "MetaFile" the copies and the index made
// before the preview stay, whole. Two signals in a row end the run at once, just as clean.
TEST_F(WaysOutTest, SignalDuringThePreview) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  struct Row {
    WayOut way;
    std::vector<int> signals;
  };
  const std::set<std::string> metafile = {"libranza.wsy", "libranza001.wmf", "libranza002.wmf"};
  const std::vector<Row> rows = {
      {{"SIGTERM, Disco", print_args({"--dest", "Disco", "--file", out("libranza.pdf")}), 143,
        "Ejecución terminada por la señal SIGTERM: no queda nada a medio escribir.", {}},
       {SIGTERM}},
      {{"Ctrl-C, MetaFile", print_args({"--dest", "MetaFile", "--file", out("libranza")}), 130,
        "Ejecución interrumpida con Ctrl-C (SIGINT)", metafile},
       {SIGINT}},
      {{"SIGHUP, Impresora", print_args({"--dest", "Impresora"}), 129, "señal SIGHUP", {}}, {SIGHUP}},
      {{"two signals, Disco", print_args({"--dest", "Disco", "--file", out("libranza.pdf")}), 143, "", {}},
       {SIGINT, SIGTERM}},
  };
  const fs::path pages = root_ / "png";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.way.name);
    fs::remove_all(pages);
    std::vector<std::string> arguments = arguments_of(row.way, db.target());
    // The batch preview writes its pages as images, then waits as a user would.
    arguments.insert(arguments.end(), {"--preview-dir", pages.string(), "--preview-wait", "60"});
    auto child = with_private_tmpdir(
        [&] { return std::make_unique<SpawnedProcess>(VOSKA_COMMAND, arguments, root_ / "out"); });
    ASSERT_TRUE(child->wait_until([&] { return fs::exists(pages / "page-002.png"); })) << child->wait().err;
    for (int signal_number : row.signals) child->signal(signal_number);
    check_after(row.way, child->wait());
  }
}

}  // namespace
}  // namespace voska_e2e
