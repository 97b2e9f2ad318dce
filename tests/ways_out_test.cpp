// Every way out of `voska print`, through the command as a user's shell runs it: tables of
// rows, each with the exit code, the texts stderr and stdout must hold, and the files the
// output folder holds afterwards (so that no partial file is ever there under a final name,
// nor a temporary one). Every run gets a private TMPDIR, which must be empty after it: no
// report page folder (voska-report-*) and no temporary file is ever left behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/cups_jobs.h"
#include "testing/file_contents.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::cups_available;
using voska_testing::env_or_null;
using voska_testing::Process;
using voska_testing::ProcessResult;
using voska_testing::read_file;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;

constexpr const char* kEmployee = "1001";
constexpr const char* kLoan = "P-2024-001";

// A row of a table: the arguments after `voska`, what the run must say and leave. In every
// text "{db}" is the test database and "{dir}" the output folder, which is also the run's
// current folder (where the spreadsheet goes): "{dir}" is ".", as the run names it, so that
// the file names given fit the output setting's 60 characters however long TMPDIR is;
// "{folder}" is its whole path, as the run names the spreadsheet it writes there. On stdout,
// where the run tells what it wrote by absolute names, "{dir}" is the whole path too.
struct WayOut {
  const char* name;
  std::vector<std::string> arguments;
  int exit_code;
  std::vector<std::string> stderr_holds;  // each must be found on stderr
  std::set<std::string> files_after;      // the output folder's entries afterwards, exactly
  std::vector<std::string> stdout_holds = {};  // each must be found on stdout (else it is empty)
  std::map<std::string, std::string> environment = {};  // set for the child only
  std::function<void(const fs::path& out)> before = {};  // prepares the output folder
  std::vector<std::string> stdout_lacks = {};            // none may be found on stdout
};

std::vector<std::string> print_args(std::vector<std::string> extra, const std::string& db = "{db}") {
  std::vector<std::string> arguments = {"print", "--db", db, "--employee", kEmployee, "--loan", kLoan, "--batch"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

class WaysOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(root_ / "out");
    fs::create_directory(root_ / "tmp");
  }

  // Makes the sample company in `db`.
  void sample(TestDatabase& db) {
    voska_testing::ProcessOptions options;
    options.cwd = root_ / "out";
    const ProcessResult init = voska_testing::run_voska({"init", "--db", db.target(), "--sample"}, options);
    ASSERT_EQ(init.exit_code, 0) << init.err;
  }

  std::string out(const std::string& name) const { return (root_ / "out" / name).string(); }

  std::set<std::string> files_in(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  // `text` with {db}, {dir} and {folder} put in; {dir} as the whole path when `absolute`.
  std::string filled(std::string text, const std::string& db, bool absolute = false) const {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{db}", db},
                                     {"{dir}", absolute ? (root_ / "out").string() : std::string(".")},
                                     {"{folder}", (root_ / "out").string()}}) {
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    }
    return text;
  }

  std::vector<std::string> arguments_of(const WayOut& row, const std::string& db) const {
    std::vector<std::string> arguments;
    for (const std::string& argument : row.arguments) arguments.push_back(filled(argument, db));
    return arguments;
  }

  // The options of a run of `row`: in the output folder, with the private TMPDIR and the
  // row's variables set for the child only (the test's own databases live in the test's TMPDIR).
  voska_testing::ProcessOptions run_options(const WayOut& row) const {
    voska_testing::ProcessOptions options;
    options.cwd = root_ / "out";
    for (const auto& [name, value] : row.environment) options.environment[name] = value;
    options.environment["TMPDIR"] = (root_ / "tmp").string();
    return options;
  }

  // Runs the row with `db` as {db} and checks what it must say and leave.
  void check(const WayOut& row, const std::string& db) {
    SCOPED_TRACE(row.name);
    if (row.before) row.before(root_ / "out");
    const std::vector<std::string> arguments = arguments_of(row, db);
    const ProcessResult run = voska_testing::run_voska(arguments, run_options(row));
    check_after(row, run, db);
  }

  // Checks what the run `run` of `row` said and left, and empties the folders for the next row.
  void check_after(const WayOut& row, const ProcessResult& run, const std::string& db) {
    EXPECT_EQ(run.exit_code, row.exit_code) << run.err;
    for (const std::string& text : row.stderr_holds) {
      EXPECT_NE(run.err.find(filled(text, db)), std::string::npos) << filled(text, db) << "\n" << run.err;
    }
    for (const std::string& text : row.stdout_holds) {
      EXPECT_NE(run.out.find(filled(text, db, true)), std::string::npos) << filled(text, db, true) << "\n" << run.out;
    }
    if (row.stdout_holds.empty()) {
      EXPECT_EQ(run.out, "");
    }
    for (const std::string& text : row.stdout_lacks) EXPECT_EQ(run.out.find(text), std::string::npos) << run.out;
    // Never a system's "Success" after a failure, nor a password given on the command line.
    EXPECT_EQ(run.err.find("Success"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("clave-secreta"), std::string::npos) << run.err;
    EXPECT_EQ(files_in(root_ / "out"), row.files_after);
    EXPECT_EQ(files_in(root_ / "tmp"), std::set<std::string>{}) << "left in TMPDIR";
    for (const auto& entry : fs::directory_iterator(root_ / "out")) fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(root_ / "tmp")) fs::remove_all(entry.path());
  }

  voska_testing::TemporaryFolder temporary_;
  const fs::path& root_ = temporary_.path();
};

// The command line and the database cannot be used: each says why, with its own code, before
// anything is made.
TEST_F(WaysOutTest, CommandLineOrDatabaseThatCannotBeUsed) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  const std::string folder = (root_ / "tmp-db").string();
  fs::create_directory(folder);
  const std::string text_file = (root_ / "no-es-base.db").string();
  std::ofstream(text_file) << "esto no es una base de datos SQLite, sino un texto cualquiera\n";
  const std::string bare = (root_ / "vacia.db").string();
  {
    TestDatabase empty(TestEngine::kSqlite);
    ASSERT_TRUE(empty.writer().execute_script("CREATE TABLE OTRA (X INTEGER)").is_ok());
    fs::copy_file(empty.target(), bare);
  }
  const std::vector<WayOut> rows = {
      {"unknown subcommand", {"imprimir", "--db", "{db}"}, 64,
       {"no existe la suborden «imprimir»; las subórdenes son init, loans, schedule, print, print-all, resumen, users, serve o demo."}, {}},
      {"copies that are no number", print_args({"--copies", "tres"}), 64,
       {"el valor de --copies no vale: debe ser un número entero de 1 a 999, no «tres»."}, {}},
      {"value of no option", print_args({"--dest"}), 64, {"a la opción --dest le falta su valor"}, {}},
      {"missing file", print_args({}, "/nonexistent/payroll.db"), 66,
       {"No existe el archivo de base de datos \"/nonexistent/payroll.db\"."}, {}},
      {"a folder", print_args({}, folder), 66, {"es una carpeta"}, {}},
      {"not SQLite", print_args({}, text_file), 66, {"no es una base de datos SQLite"}, {}},
      {"no payroll tables", print_args({}, bare), 66, {"Falta la tabla MSP en la base de datos."}, {}},
      {"unknown scheme", print_args({}, "mysql://nomina:clave-secreta@servidor/nomina"), 64,
       {"usa el esquema mysql://, que voska no conoce; se aceptan un archivo SQLite"}, {}},
      {"loan not found", {"print", "--db", "{db}", "--employee", kEmployee, "--loan", "P-1999-999", "--batch"}, 2,
       {"No existe el préstamo P-1999-999 del empleado 1001."}, {}},
  };
  for (const WayOut& row : rows) check(row, db.target());
}

// What a batch run can know before it computes anything is refused then, with 64: nothing is
// written, not even the spreadsheet.
TEST_F(WaysOutTest, DeliveriesThatCannotHappenAreRefusedFirst) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  const std::vector<WayOut> rows = {
      {"Disco without --file", print_args({"--dest", "Disco"}), 64,
       {"El destino Disco escribe el formato en un archivo: indique su nombre con --file."}, {}},
      {"a --genprint that is no file device", print_args({"--dest", "Disco", "--genprint", "PNG", "--file", "{dir}/f.png"}),
       64, {"«PNG», en --genprint, no es un dispositivo de archivo; los que hay son PDF, PDF/A y PostScript."}, {}},
      {"the folder of --file missing (Disco)", print_args({"--dest", "Disco", "--file", "{dir}/no-hay/libranza.pdf"}), 64,
       {"La carpeta «{dir}/no-hay» de --file no existe."}, {}},
      {"the folder of --file missing (MetaFile)", print_args({"--dest", "MetaFile", "--file", "{dir}/no-hay/pagina"}),
       64, {"La carpeta «{dir}/no-hay» de --file no existe."}, {}},
      {"--file names a folder", print_args({"--dest", "Disco", "--file", "{dir}/carpeta"}), 64,
       {"«{dir}/carpeta», en --file, es una carpeta, no un archivo."}, {"carpeta"}, {}, {},
       [](const fs::path& out) { fs::create_directory(out / "carpeta"); }},
      {"a file device to print on", print_args({"--dest", "Impresora", "--printer", "PDF"}), 64,
       {"El dispositivo PDF solo escribe archivos, no imprime. Para un archivo PDF use --dest Disco --file ARCHIVO."},
       {}},
      {"CUPS cannot be reached", print_args({"--dest", "Impresora"}), 69,
       {"No se puede llegar al servidor de impresión CUPS", "--dest Disco --file"}, {}, {},
       {{"CUPS_SERVER", "/nonexistent/cups.sock"}}},
      // In another letter case a file device is still the file device.
      {"--genprint in small letters", print_args({"--dest", "Disco", "--genprint", "postscript", "--file", "{dir}/f.ps"}),
       0, {}, {"TRMB.xlsx", "f.ps"}, {"PostScript: {dir}/f.ps (2 páginas)"}},
  };
  for (const WayOut& row : rows) check(row, db.target());
}

// Without windows --dest names one of the three destinations, in any letter case and with or
// without accents; any other text, and an option the destination would not use, is refused
// with 64 before anything is made. A count of copies no copy is printed with is warned about.
TEST_F(WaysOutTest, BatchDestinationsAndTheOptionsTheyUse) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  const std::string names = "los que hay son Impresora, Disco y MetaFile.";
  const std::set<std::string> metafile = {"TRMB.xlsx", "forma.wsy", "forma001.wmf", "forma002.wmf"};
  const std::vector<WayOut> rows = {
      {"a destination that is none", print_args({"--dest", "disko", "--file", "{dir}/x.pdf"}), 64,
       {"«disko», en --dest, no es un destino; " + names}, {}},
      {"an empty destination", print_args({"--dest", ""}), 64, {"«», en --dest, no es un destino; " + names}, {}},
      {"--file for Impresora", print_args({"--dest", "impresora", "--file", "{dir}/x.pdf"}), 64,
       {"El destino Impresora no escribe ningún archivo: quite --file"}, {}},
      {"--genprint for Impresora", print_args({"--dest", "Impresora", "--genprint", "PDF"}), 64,
       {"el destino Impresora no lo usa"}, {}},
      {"--genprint for MetaFile", print_args({"--dest", "MetaFile", "--genprint", "PostScript", "--file", "{dir}/p"}),
       64, {"el destino MetaFile escribe páginas WMF y no lo usa"}, {}},
      {"disco in small letters", print_args({"--dest", "disco", "--file", "{dir}/x.pdf"}), 0, {},
       {"TRMB.xlsx", "x.pdf"}, {"PDF: {dir}/x.pdf (2 páginas)"}, {}, {}, {"Impresión:"}},
      {"an accented destination", print_args({"--dest", "  DÍSCO ", "--file", "{dir}/x.pdf"}), 0, {},
       {"TRMB.xlsx", "x.pdf"}, {"PDF: {dir}/x.pdf (2 páginas)"}},
      {"--copies for Disco", print_args({"--dest", "Disco", "--copies", "2", "--file", "{dir}/x.pdf"}), 0,
       {"Aviso: --copies no cuenta para el destino Disco: el archivo tiene una sola copia."}, {"TRMB.xlsx", "x.pdf"},
       {"PDF: {dir}/x.pdf (2 páginas)"}},
      {"--copies with --no-print", print_args({"--dest", "metafile", "--copies", "2", "--file", "{dir}/forma"}), 0,
       {"Aviso: --copies no cuenta: el destino MetaFile sin --print no imprime ninguna copia."}, metafile, {"Copias de página: {dir}/forma001.wmf"}},
      {"a MetaFile name ending in .wmf", print_args({"--dest", "MetaFile", "--file", "{dir}/forma.WMF"}), 0, {},
       metafile, {"índice {dir}/forma.wsy"}},
  };
  for (const WayOut& row : rows) check(row, db.target());
}

// A made form and what was delivered: one line per output on stdout, or none with --quiet;
// "MetaFile" prints no paper unless --print asks for it.
TEST_F(WaysOutTest, WhatWasWrittenIsSaid) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  const std::string sheet = "Hoja de cálculo: {folder}/TRMB.xlsx (";
  const std::set<std::string> metafile = {"TRMB.xlsx", "libranza.wsy", "libranza001.wmf", "libranza002.wmf"};
  const std::vector<WayOut> rows = {
      {"Disco", print_args({"--dest", "Disco", "--file", "{dir}/libranza.pdf"}), 0, {}, {"TRMB.xlsx", "libranza.pdf"},
       {"PDF: {dir}/libranza.pdf (2 páginas)\n", sheet}},
      {"MetaFile", print_args({"--dest", "MetaFile", "--file", "{dir}/libranza"}), 0, {}, metafile,
       {"Copias de página: {dir}/libranza001.wmf a {dir}/libranza002.wmf (2 páginas), índice {dir}/libranza.wsy\n",
        sheet}},
      {"quiet", print_args({"--dest", "Disco", "--file", "{dir}/libranza.pdf", "--quiet"}), 0, {},
       {"TRMB.xlsx", "libranza.pdf"}},
  };
  for (const WayOut& row : rows) check(row, db.target());
}

// Deliveries that fail once the form is made: exit 4, every failure on stderr with its file
// or printer, the other outputs made, nothing half-written.
TEST_F(WaysOutTest, FailedDeliveriesAreEachListed) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  auto occupied = [](const char* name) { return [name](const fs::path& out) { fs::create_directory(out / name); }; };
  std::vector<WayOut> rows = {
      {"spreadsheet", print_args({"--dest", "Disco", "--file", "{dir}/libranza.pdf"}), 4,
       {"No se pudo escribir la hoja de cálculo {folder}/TRMB.xlsx: es una carpeta, no un archivo"},
       {"TRMB.xlsx", "libranza.pdf"}, {"PDF: {dir}/libranza.pdf (2 páginas)"}, {}, occupied("TRMB.xlsx")},
      {"a page copy", print_args({"--dest", "MetaFile", "--file", "{dir}/libranza"}), 4,
       {"{dir}/libranza002.wmf"}, {"TRMB.xlsx", "libranza.wsy", "libranza001.wmf", "libranza002.wmf"},
       {"Copias de página: {dir}/libranza001.wmf (1 página), índice {dir}/libranza.wsy"}, {},
       occupied("libranza002.wmf")},
  };
  if (cups_available()) {
    rows.push_back({"a stopped printer and the spreadsheet",
                    print_args({"--dest", "Impresora", "--printer", env_or_null("VOSKA_CUPS_STOPPED_QUEUE")}), 4,
                    {std::string("La impresora ") + env_or_null("VOSKA_CUPS_STOPPED_QUEUE") + " está detenida",
                     "No se pudo escribir la hoja de cálculo {folder}/TRMB.xlsx"},
                    {"TRMB.xlsx"}, {}, {}, occupied("TRMB.xlsx")});
  }
  for (const WayOut& row : rows) check(row, db.target());
}

// Printing to CUPS: the job is named after the form, the loan and the employee, and the
// summary gives its number and queue; a printer that CUPS does not have is refused first.
TEST_F(WaysOutTest, PrintJobIsNamedAndTold) {
  if (!cups_available()) GTEST_SKIP() << "no CUPS test server (scripts/servers/cups.sh)";
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  const std::string queue = env_or_null("VOSKA_CUPS_QUEUE");
  check({"unknown printer", print_args({"--dest", "Impresora", "--printer", "no-hay"}), 64,
         {"La impresora «no-hay» no existe; las que hay son ", queue, "PDF, PDF/A y PostScript."}, {}},
        db.target());
  check({"MetaFile closes the preview", print_args({"--dest", "MetaFile", "--file", "{dir}/p", "--printer", queue}), 0,
         {}, {"TRMB.xlsx", "p.wsy", "p001.wmf", "p002.wmf"}, {"Copias de página: "}, {}, {}, {"Impresión:"}},
        db.target());
  check({"MetaFile with --print", print_args({"--dest", "MetaFile", "--file", "{dir}/p", "--printer", queue, "--print"}),
         0, {}, {"TRMB.xlsx", "p.wsy", "p001.wmf", "p002.wmf"}, {"Copias de página: ", "Impresión: trabajo "}},
        db.target());

  const WayOut printed = {"printed", print_args({"--dest", "Impresora", "--printer", queue, "--copies", "2"}), 0, {},
                          {"TRMB.xlsx"}, {"en la cola " + queue + " (2 páginas, 2 copias)\n"}};
  const ProcessResult run = voska_testing::run_voska(arguments_of(printed, db.target()), run_options(printed));
  const std::string lead = "Impresión: trabajo ";
  const size_t at = run.out.find(lead);
  ASSERT_NE(at, std::string::npos) << run.out << run.err;
  const size_t number = at + lead.size();
  const std::string job = run.out.substr(number, run.out.find(' ', number) - number);
  check_after(printed, run, db.target());
  const fs::path options = fs::path(env_or_null("VOSKA_CUPS_JOBS")) / ("job-" + job + ".options");
  for (int wait = 0; wait < 100 && !fs::exists(options); ++wait) usleep(100000);
  EXPECT_NE(read_file(options).find("\ntitle=Formato de Libranza P-2024-001, empleado 1001 Gómez Restrepo Carlos Andrés\n"),
            std::string::npos)
      << read_file(options);
}

// Another program holds the SQLite file locked: the run says so and asks to try again (75),
// never that the file is not a database.
TEST_F(WaysOutTest, LockedSqliteFile) {
  TestDatabase db(TestEngine::kSqlite);
  sample(db);
  ASSERT_TRUE(db.writer().execute_script("BEGIN EXCLUSIVE; UPDATE CPT SET DESCRIPCION = DESCRIPCION").is_ok());
  check({"locked", print_args({"--dest", "Disco", "--file", "{dir}/libranza.pdf"}), 75,
         {"está bloqueada por otro programa; inténtelo de nuevo"}, {}},
        db.target());
  ASSERT_TRUE(db.writer().execute_script("ROLLBACK").is_ok());
}

// A PostgreSQL server that cannot be reached (69), a database it does not have (66), a login
// it refuses (77).
TEST_F(WaysOutTest, PostgresqlThatCannotBeUsed) {
  const char* url = env_or_null("VOSKA_TEST_PG_URL");
  if (url == nullptr) GTEST_SKIP() << "no PostgreSQL test server (scripts/servers/postgres.sh)";
  const std::string server(url);
  auto with = [&](const std::string& from, const std::string& to) {
    std::string changed = server;
    const size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << server;
    return at == std::string::npos ? changed : changed.replace(at, from.size(), to);
  };
  const std::vector<WayOut> rows = {
      {"unreachable", print_args({}, with("host=", "host=/nonexistent/socket/folder&application_name=")), 69,
       {"No se puede llegar al servidor PostgreSQL"}, {}},
      {"no such database", print_args({}, with("/voska_test?", "/voska_no_such_database?")), 66,
       {"La base de datos PostgreSQL no existe"}, {}},
      {"login refused", print_args({}, with("user=voska", "user=voska_no_such_role")), 77,
       {"PostgreSQL rechazó la conexión"}, {}},
  };
  for (const WayOut& row : rows) check(row, server);
}

// A halt (an amount of 12 digits where the ledger's column holds 11, read with the ledger's
// cursor open) on each engine and for each destination: the message, exit 3, no crash at
// exit, nothing written and nothing left in TMPDIR.
TEST_F(WaysOutTest, HaltOnEachEngine) {
  for (TestEngine engine : {TestEngine::kSqlite, TestEngine::kPostgres}) {
    SCOPED_TRACE(voska_testing::engine_name(engine));
    TestDatabase db(engine);
    if (!db.skip_reason().empty()) continue;
    sample(db);
    db.run("UPDATE LIB SET VALOR = VALOR + 123400000000 WHERE N_PRESTAMO = 'P-2024-001' AND CONCEPTO = '0301'");
    for (const char* destination : {"Disco", "MetaFile"}) {
      check({destination, print_args({"--dest", destination, "--file", "{dir}/libranza", "--no-print"}), 3,
             {"no cabe en un campo decimal de 11 dígitos"}, {}},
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
      {{"SIGTERM, Disco", print_args({"--dest", "Disco", "--file", "{dir}/libranza.pdf"}), 143,
        {"Ejecución terminada por la señal SIGTERM: no queda nada a medio escribir."}, {}},
       {SIGTERM}},
      {{"Ctrl-C, MetaFile", print_args({"--dest", "MetaFile", "--file", "{dir}/libranza", "--print"}), 130,
        {"Ejecución interrumpida con Ctrl-C (SIGINT)"}, metafile, {"Copias de página: "}},
       {SIGINT}},
      {{"SIGHUP, Disco in PostScript",
        print_args({"--dest", "Disco", "--genprint", "PostScript", "--file", "{dir}/libranza.ps"}), 129,
        {"señal SIGHUP"}, {}},
       {SIGHUP}},
      {{"two signals, Disco", print_args({"--dest", "Disco", "--file", "{dir}/libranza.pdf"}), 143, {}, {}},
       {SIGINT, SIGTERM}},
  };
  const fs::path pages = root_ / "png";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.way.name);
    fs::remove_all(pages);
    std::vector<std::string> arguments = arguments_of(row.way, db.target());
    // The batch preview writes its pages as images, then waits as a user would.
    arguments.insert(arguments.end(), {"--preview-dir", pages.string(), "--preview-wait", "60"});
    Process child(voska_testing::voska_argv(arguments), run_options(row.way));
    ASSERT_TRUE(child.wait_until([&] { return fs::exists(pages / "page-002.png"); })) << child.wait().describe();
    for (int signal_number : row.signals) child.signal(signal_number);
    check_after(row.way, child.wait(), db.target());
  }
}

}  // namespace
}  // namespace voska_e2e
