// What a run writes never lands on what it reads or on another of its outputs, and two batches
// never share a folder: `voska print` and `voska print-all` refuse, before any form, an output
// that is the database (or its -wal, -shm, -journal) or another output of the run; a batch holds
// its folder while it runs; the summary is claimed only when it was written; a signal before
// the selection ends the batch like any other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/file_contents.h"
#include "testing/generated_loans.h"
#include "testing/process.h"
#include "testing/sample_company_test.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::Process;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::read_file;
using voska_testing::TestEngine;

class OutputNamesTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kSqlite); }

  // The file `name` of the folder. voska runs in the folder and is given bare names: a file
  // name it is given must fit the output setting's 60 characters however long TMPDIR is.
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // `voska print` of the sample loan in batch on `db` with `extra`.
  ProcessResult print(const std::string& db, std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"print", "--db", db, "--employee", "1001", "--loan", "P-2024-001", "--batch"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return voska(arguments);
  }

  // A batch of `count` generated loans on one thread into `out`, still running.
  std::unique_ptr<Process> long_batch(int count, const fs::path& out, std::vector<std::string> extra = {}) {
    auto generated = voska_testing::add_generated_loans(db_->writer(), count);
    EXPECT_TRUE(generated) << generated.message();
    std::string list = "EMPLEADO,N_PRESTAMO\n";
    for (const auto& loan : *generated) list += loan.employee + "," + loan.loan + "\n";
    std::ofstream(path("lista.csv"), std::ios::binary) << list;
    std::vector<std::string> arguments = {"print-all", "--db",   db_->target(), "--out",
                                          out.string(), "--jobs", "1",           "--loans", path("lista.csv")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ProcessOptions options;
    options.cwd = folder_;
    // A batch killed keeps its page folder: in a TMPDIR of the test's own.
    fs::create_directories(folder_ / "tmp");
    options.environment["TMPDIR"] = (folder_ / "tmp").string();
    return std::make_unique<Process>(voska_testing::voska_argv(arguments), options);
  }
};

// Every name that is the database, one of its companions or the spreadsheet is refused with 64
// before anything is computed: the database keeps its bytes, nothing is written.
TEST_F(OutputNamesTest, PrintRefusesAnOutputThatIsTheDatabaseOrAnotherOutput) {
  // The database where the run is, under names of its own.
  const std::string db = path("s.db");
  fs::copy_file(db_->target(), db);
  fs::create_symlink(db, path("enlace.db"));
  fs::create_directory(path("sub"));
  const std::string bytes = read_file(db);
  struct Case {
    std::string db;
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {"s.db", {"--dest", "Disco", "--file", "s.db"}, "«s.db», el archivo de --file, es la base de datos"},
      {db, {"--dest", "Disco", "--file", "s.db"}, "es la base de datos de --db"},
      {"sqlite:" + db, {"--dest", "Disco", "--file", "sub/../s.db"}, "es la base de datos"},
      {db, {"--dest", "Disco", "--file", "enlace.db"}, "es la base de datos"},
      {db, {"--dest", "Disco", "--file", "s.db-wal"}, "es la base de datos"},
      {db, {"--dest", "Disco", "--file", "s.db-journal"}, "es la base de datos"},
      // A link as --db: SQLite names the companions after the file the link points to.
      {path("enlace.db"), {"--dest", "Disco", "--file", "s.db-shm"}, "es la base de datos"},
      {db, {"--dest", "Disco", "--file", "TRMB.xlsx", "--genprint", "PostScript"},
       "«TRMB.xlsx», el archivo de --file, es también la hoja de cálculo de la corrida"},
      {db, {"--dest", "Disco", "--file", "./TRMB.xlsx"}, "es también la hoja de cálculo"},
      {db, {"--dest", "MetaFile", "--file", "s", "--no-print"}, ""},  // s.wsy, s001.wmf...: no clash
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db + " " + c.options[3]);
    const ProcessResult run = print(c.db, c.options);
    if (c.message.empty()) {
      EXPECT_EQ(run.exit_code, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.exit_code, 64) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_file(db), bytes);
    EXPECT_FALSE(fs::exists(path("TRMB.xlsx")));
  }
  // The database named as a page copy or as the index of "MetaFile".
  for (const std::string name : {"p001.wmf", "p1234.wmf", "p.wsy"}) {
    SCOPED_TRACE(name);
    fs::copy_file(db, path(name));
    const ProcessResult run = print(path(name), {"--dest", "MetaFile", "--file", "p", "--no-print"});
    EXPECT_EQ(run.exit_code, 64) << run.err;
    EXPECT_NE(run.err.find("es la base de datos"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(path(name)), bytes);
  }
}

// A FIFO as --file is written in place (a character device such as /dev/stdout takes the same
// path): its reader gets the PDF and it stays a FIFO.
TEST_F(OutputNamesTest, AFifoAsTheFileStreamsThePdf) {
  const std::string pipe = path("salida.fifo");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string pdf;
  std::thread reader([&] { pdf = read_file(pipe); });
  const ProcessResult run = print(db_->target(), {"--dest", "Disco", "--file", "salida.fifo"});
  reader.join();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 16);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A PDF streamed to stdout is all that stdout holds: the line that tells what was written goes
// to stderr. (The child's stdout is the test's own pipe, not a file of the system.)
TEST_F(OutputNamesTest, APdfToStdoutIsAllThatStdoutHolds) {
  const ProcessResult run = print(db_->target(), {"--dest", "Disco", "--file", "/dev/stdout"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("%PDF-")) << run.out.substr(0, 16);
  EXPECT_EQ(run.out.substr(run.out.rfind("%%EOF")), "%%EOF\n");
  EXPECT_NE(run.err.find("PDF: /dev/stdout"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Hoja de cálculo: "), std::string::npos) << run.err;
}

// print-all refuses a database in the place of a file it writes, and makes --out only once the
// database answered and the loans are chosen.
TEST_F(OutputNamesTest, PrintAllRefusesADatabaseAmongItsOutputsAndMakesOutLast) {
  const std::string bytes = read_file(db_->target());
  fs::create_directories(path("o/1001-P-2024-001"));
  for (const std::string name : {"1001-P-2024-001/TRMB.xlsx", "1001-P-2024-001/libranza.pdf",
                                 "1001-P-2024-001/libranza007.wmf", "resumen.csv", ".lote.lock"}) {
    SCOPED_TRACE(name);
    const std::string db = path("o/" + name);
    fs::copy_file(db_->target(), db);
    const ProcessResult run = voska({"print-all", "--db", db, "--out", path("o")});
    EXPECT_EQ(run.exit_code, 64) << run.err;
    EXPECT_NE(run.err.find("es la base de datos de --db"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(db), bytes);
    fs::remove(db);
  }
  // A database that cannot be opened, a selection that fails: no folder is made.
  const ProcessResult missing = voska({"print-all", "--db", path("no-hay.db"), "--out", path("nueva")});
  EXPECT_EQ(missing.exit_code, 66) << missing.err;
  const ProcessResult bad_list =
      voska({"print-all", "--db", db_->target(), "--out", path("nueva"), "--loans", path("no-hay.csv")});
  EXPECT_EQ(bad_list.exit_code, 64) << bad_list.err;
  EXPECT_FALSE(fs::exists(path("nueva")));
}

// A second batch on a running batch's folder is refused with 75, naming the running one's PID;
// another shard of the same folder is not; the lock goes with the process that held it.
TEST_F(OutputNamesTest, ABatchHoldsItsFolderWhileItRuns) {
  const fs::path out = folder_ / "o";
  const fs::path lock = out / ".lote.lock";
  std::unique_ptr<Process> first = long_batch(300, out);
  ASSERT_TRUE(first->wait_until([&] { return fs::exists(out / "G0001-G-2024-0001" / "TRMB.xlsx"); }))
      << first->wait().describe();
  std::string pid = read_file(lock.string());
  ASSERT_FALSE(pid.empty());
  pid.pop_back();  // the line's end

  const ProcessResult second = voska({"print-all", "--db", db_->target(), "--out", out.string(), "--employee", "1001"});
  EXPECT_EQ(second.exit_code, 75) << second.err;
  EXPECT_NE(second.err.find("Otra corrida de print-all (PID " + pid + ") está escribiendo la carpeta " + out.string()),
            std::string::npos)
      << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_FALSE(fs::exists(out / "1001-P-2024-001")) << "the second batch wrote nothing";

  // A shard locks its own part only.
  const ProcessResult shard =
      voska({"print-all", "--db", db_->target(), "--out", out.string(), "--employee", "1001", "--shard", "1/2"});
  EXPECT_EQ(shard.exit_code, 0) << shard.err;
  EXPECT_TRUE(fs::exists(out / ".lote-1-de-2.lock"));

  // Killed without a chance to clean up, the first batch leaves the lock to the next.
  first->signal(SIGKILL);
  (void)first->wait();
  const ProcessResult after = voska({"print-all", "--db", db_->target(), "--out", out.string(), "--employee", "1001"});
  EXPECT_EQ(after.exit_code, 0) << after.err;
}

// The summary is named on stdout only when it was written.
TEST_F(OutputNamesTest, TheSummaryIsClaimedOnlyWhenWritten) {
  const fs::path out = folder_ / "o";
  std::unique_ptr<Process> batch = long_batch(200, out);
  fs::path summary;
  ASSERT_TRUE(batch->wait_until([&] {
    std::error_code ignored;
    for (fs::directory_iterator it(out, ignored), end; it != end; it.increment(ignored)) {
      if (it->path().filename().string().starts_with("resumen-")) summary = it->path();
    }
    return !summary.empty();
  })) << batch->wait().describe();
  // The reserved name becomes a folder with a file in it: the summary cannot take it.
  fs::remove(summary);
  fs::create_directories(summary / "ocupado");
  batch->signal(SIGTERM);
  const ProcessResult ended = batch->wait();
  EXPECT_EQ(ended.exit_code, 143) << ended.err;
  EXPECT_NE(ended.err.find(summary.string()), std::string::npos) << ended.err;
  EXPECT_EQ(ended.out.find("resumen en"), std::string::npos) << ended.out;
  EXPECT_NE(ended.out.find("sin resumen"), std::string::npos) << ended.out;
}

// A signal while the loans are being chosen (here: the loans file is a FIFO nobody writes yet)
// ends the batch with the signal's message and code, and nothing is made.
TEST_F(OutputNamesTest, ASignalBeforeTheSelectionEndsLikeAnyRun) {
  const std::string list = path("lista.fifo");
  ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
  ProcessOptions options;
  options.cwd = folder_;
  Process batch(voska_testing::voska_argv({"print-all", "--db", db_->target(), "--out", path("o"), "--loans", list}),
                options);
  // The open for writing returns once the batch opened the list to read it: it is selecting.
  const int writer = open(list.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  batch.signal(SIGINT);
  const std::string text = "EMPLEADO,N_PRESTAMO\n1001,P-2024-001\n";
  EXPECT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(writer);
  const ProcessResult ended = batch.wait();
  EXPECT_EQ(ended.exit_code, 130) << ended.describe();
  EXPECT_NE(ended.err.find("Ejecución interrumpida con Ctrl-C (SIGINT)"), std::string::npos) << ended.err;
  EXPECT_EQ(ended.out, "");
  EXPECT_FALSE(fs::exists(path("o")));
}

}  // namespace
}  // namespace voska_e2e
