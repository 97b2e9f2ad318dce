// VOSKA called in process on the sample company, as a host application calls it several times
// in one process: what each way out leaves in the globals and the printer settings, and the
// printer put back after every full run.
#include "loanform/voska.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "appdata/database.h"
#include "appdata/globals.h"
#include "app/setup/initialise.h"
#include "appdata/records.h"
#include "appdata/table.h"
#include "appdata/run_outcome.h"
#include "runtime/printer/printer.h"
#include "runtime/window/batch_windows.h"
#include "runtime/window/window_system.h"
#include "testing/cups_jobs.h"
#include "testing/process.h"
#include "testing/session_records.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using appdata::kResponseCancelled;
using appdata::kResponseCompleted;
using voska_testing::cups_available;
using voska_testing::env_or_null;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;
using voska_testing::wait_for_jobs_with;

// The host's session: one for all the calls of a test, as a host that calls the form again
// and again on one session keeps it.
class LoanFormRunTest : public ::testing::Test, protected voska_testing::SessionRecords {
 protected:
  void SetUp() override {
    previous_folder_ = fs::current_path();
    // The spreadsheet lands in the current folder; the form's files are named relative to it,
    // as the output settings hold names of at most 60 characters however long TMPDIR is.
    fs::current_path(folder_);
    fs::create_directory(folder_ / "tmp");
    if (const char* tmp = std::getenv("TMPDIR")) previous_tmpdir_ = tmp;
    setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
    const runtime::Status created = app::setup::initialise_database(db_.target(), {.sample = true, .force = false});
    ASSERT_TRUE(created) << created.message();
    const runtime::Status opened = session.open_database(db_.target());
    ASSERT_TRUE(opened) << opened.message();
    messages_ = std::tmpfile();
    ASSERT_NE(messages_, nullptr);
  }
  void TearDown() override {
    session.set_windows(nullptr);
    session.close_database();
    if (messages_ != nullptr) std::fclose(messages_);
    fs::current_path(previous_folder_);
    if (previous_tmpdir_) {
      setenv("TMPDIR", previous_tmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  // Loads the loan into MSP, answers the dialog and the preview with `answers`, calls VOSKA.
  void run(const char* employee, const char* loan, runtime::window::BatchAnswers answers) {
    session.MSP.clear();
    session.MSP.EMPLEADO = employee;
    session.MSP.N_PRESTAMO = loan;
    ASSERT_TRUE(appdata::get(session.MSP, session.MSP.MSPLLAVE)) << loan;
    session.set_windows(runtime::window::make_batch_windows(std::move(answers), messages_, false));
    const appdata::SessionScope current(session);
    VOSKA();
  }

  static runtime::window::BatchAnswers metafile_answers(const std::string& base) {
    runtime::window::BatchAnswers answers;
    answers.device.destination = "MetaFile";
    answers.device.file = base;
    answers.device.copies = 3;
    answers.print = false;
    return answers;
  }

  std::string messages() {
    std::fflush(messages_);
    std::rewind(messages_);
    std::string text;
    char buffer[1024];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, messages_)) > 0;) text.append(buffer, n);
    return text;
  }

  // What the runs of this test left in their private TMPDIR (the report's page folders go there).
  std::vector<std::string> report_folders() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_ / "tmp")) left.push_back(entry.path().filename().string());
    return left;
  }

  TestDatabase db_{TestEngine::kSqlite};
  voska_testing::TemporaryFolder temporary_;
  const fs::path& folder_ = temporary_.path();
  fs::path previous_folder_;
  std::optional<std::string> previous_tmpdir_;
  std::FILE* messages_ = nullptr;
};

// What the caller finds after each way out: the response, the request, the date and time
// globals, and the printer settings.
TEST_F(LoanFormRunTest, EachWayOutLeavesTheStateItShould) {
  struct Case {
    const char* name;
    const char* employee;
    const char* loan;
    bool cancel;
    uint8_t response;
    bool request_cleared;  // GLOBALREQUEST 0; else as the caller left it
    bool date_set;         // GLO.FECHA and GLO.HORA set; else as the caller left them
    bool copies_set;       // the printer's copies from the dialog; else as they were
    const char* message;
    runtime::Outcome outcome;
  };
  const Case cases[] = {
      {"class missing", "1006", "P-2024-031", false, kResponseCancelled, false, false, false, "Clase de Prestamo no encontrado\n",
       runtime::Outcome::kCancelled},
      {"dialog cancelled", "1001", "P-2024-001", true, kResponseCancelled, false, true, false, "", runtime::Outcome::kCancelled},
      {"full run", "1001", "P-2024-001", false, kResponseCompleted, true, true, true, "", runtime::Outcome::kCompleted},
      {"halted", "1001", "P-2024-001", false, kResponseCancelled, true, true, true, "", runtime::Outcome::kHalted},
      {"full run after a halt", "1001", "P-2024-001", false, kResponseCompleted, true, true, true, "", runtime::Outcome::kCompleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the halt, the ledger holds capital of 12 digits, more than its 11-digit column holds:
    // the run halts inside the schedule with the ledger's cursor open, unwinds through the exit
    // step, and the process goes on with the next case.
    const bool halt = c.outcome == runtime::Outcome::kHalted;
    db_.run(std::string("UPDATE LIB SET VALOR = ") + (halt ? "VALOR + 123400000000" : "VALOR % 100000000") +
            " WHERE N_PRESTAMO = 'P-2024-001' AND CONCEPTO = '0301'");
    fs::remove(folder_ / "copia.wsy");
    session.GLOBALREQUEST = 7;
    session.GLOBALRESPONSE = 9;
    GLO.FECHA = 5;
    GLO.HORA = 6;
    session.printer.set_device_name("voska-antes");
    session.printer.set_print_to_file(false);
    session.printer.set_copies(1);
    std::fclose(messages_);
    messages_ = std::tmpfile();

    runtime::window::BatchAnswers answers = metafile_answers("copia");
    answers.cancel = c.cancel;
    run(c.employee, c.loan, answers);

    EXPECT_EQ(session.GLOBALRESPONSE, c.response);
    EXPECT_EQ(session.GLOBALREQUEST, c.request_cleared ? 0 : 7);
    EXPECT_EQ(GLO.FECHA != 5 && GLO.HORA != 6, c.date_set);
    EXPECT_EQ(session.printer.device_name(), "voska-antes");
    EXPECT_FALSE(session.printer.print_to_file());
    EXPECT_EQ(session.printer.copies(), c.copies_set ? 3 : 1);
    EXPECT_EQ(messages(), c.message);
    EXPECT_EQ(fs::exists(folder_ / "copia.wsy"), c.response == appdata::kResponseCompleted);
    const appdata::RunOutcome& outcome = session.outcome;
    EXPECT_EQ(outcome.outcome, c.outcome);
    if (c.outcome == runtime::Outcome::kHalted) {
      EXPECT_NE(outcome.message.find("no cabe en un campo decimal de 11 dígitos"), std::string::npos) << outcome.message;
    }
    EXPECT_EQ(outcome.failures, std::vector<std::string>{});
    EXPECT_EQ(report_folders(), std::vector<std::string>{}) << "a page folder was left behind";
  }
}

// A run that halts after it set its printer to its file leaves those settings in its own
// session only: the next run's session, as print-all makes one per loan, starts with the
// printer, output settings and export folder of a fresh one, and prints where it is told.
TEST_F(LoanFormRunTest, AHaltedRunLeavesItsSettingsInItsOwnSession) {
  db_.run("UPDATE LIB SET VALOR = VALOR + 123400000000 WHERE N_PRESTAMO = 'P-2024-001' AND CONCEPTO = '0301'");
  session.export_folder = folder_.string();
  runtime::window::BatchAnswers disk;
  disk.device.destination = "Disco";
  disk.device.genprint = "PostScript";
  disk.device.file = "detenido.ps";
  disk.device.copies = 3;
  run("1001", "P-2024-001", disk);
  ASSERT_EQ(session.outcome.outcome, runtime::Outcome::kHalted) << messages();
  // The halted run's own session: the device and file it set, as it left them.
  EXPECT_EQ(session.printer.device_setting(), "PostScript");
  EXPECT_TRUE(session.printer.print_to_file());
  EXPECT_EQ(PVT.DESTINO.clipped(), "Disco");

  const appdata::RunSession fresh;
  appdata::RunSession next;
  EXPECT_EQ(next.printer.device_setting(), fresh.printer.device_setting());
  EXPECT_EQ(next.printer.device_setting(), "");  // the default destination, not looked up
  EXPECT_FALSE(next.printer.print_to_file());
  EXPECT_EQ(next.printer.print_to_file_name(), "");
  EXPECT_EQ(next.printer.copies(), 1);
  EXPECT_TRUE(next.PVT.DESTINO.blank() && next.PVT.GENPRINT.blank() && next.PVT.TMPFILE.blank());
  EXPECT_EQ(next.PVT.NCOPIAS, 0);
  EXPECT_EQ(next.export_folder, "");
  EXPECT_EQ(next.GLOBALRESPONSE, 0);
  EXPECT_EQ(next.outcome.outcome, runtime::Outcome::kCompleted);
  EXPECT_EQ(next.errors.code(), runtime::sql::ErrorCode::kNone);
  EXPECT_EQ(next.connection(), nullptr);
  EXPECT_FALSE(fs::exists(folder_ / "detenido.ps"));
}

// A "Disco" run sends the pages to its file through its device and then puts back the printer
// that was current, with print-to-file off: the next run's "Impresora" pages go to the queue,
// not to the earlier run's file.
TEST_F(LoanFormRunTest, DiscoRunPutsThePrinterBack) {
  if (!cups_available()) GTEST_SKIP() << "no CUPS test server (scripts/servers/cups.sh)";
  const char* queue = env_or_null("VOSKA_CUPS_QUEUE");
  session.printer.set_device_name(queue);
  const fs::path pdf = folder_ / "libranza.pdf";

  runtime::window::BatchAnswers disk;
  disk.device.destination = "Disco";
  disk.device.genprint = "PDF";
  disk.device.file = "libranza.pdf";
  run("1001", "P-2024-001", disk);
  ASSERT_EQ(session.GLOBALRESPONSE, appdata::kResponseCompleted) << messages();
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(session.printer.device_name(), queue);
  EXPECT_FALSE(session.printer.print_to_file());
  EXPECT_EQ(PVT.SAVPRINTER.clipped(), queue);

  fs::remove(pdf);
  char marker[40];
  std::snprintf(marker, sizeof marker, "E2E-restore-%d", static_cast<int>(getpid()));
  GLO.EMPRESA = marker;  // the page header's company finds this job among the others
  runtime::window::BatchAnswers printer;
  printer.device.destination = "Impresora";
  run("1001", "P-2024-001", printer);
  ASSERT_EQ(session.GLOBALRESPONSE, appdata::kResponseCompleted) << messages();
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(wait_for_jobs_with(marker).size(), 1u);
  EXPECT_EQ(session.printer.device_name(), queue);
}

// A host that made no session current gets no run, and nothing breaks.
TEST(Voska, WithNoSessionCurrentDoesNothing) {
  ASSERT_EQ(appdata::current_session(), nullptr);
  VOSKA();
  EXPECT_EQ(appdata::current_session(), nullptr);
}

}  // namespace
}  // namespace voska_e2e
