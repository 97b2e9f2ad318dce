// A process that makes forms for weeks (print-all of a whole payroll, a service) keeps its
// memory flat: 2,000 forms in one process, each on a session of its own with the font faces its
// worker lends, many with a typeface asked by a name no other run asked for. The memory the
// process holds while it makes the last 1,000 forms is at most a few MB above what it held for
// the first 1,000.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/setup/initialise.h"
#include "appdata/run_session.h"
#include "appdata/table.h"
#include "loanform/voska.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/window/batch_windows.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;

// The process's resident memory now, in bytes.
long resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(LongProcessMemory, TwoThousandFormsKeepTheMemoryFlat) {
  voska_testing::TemporaryFolder temporary;
  const fs::path& folder = temporary.path();
  const fs::path previous_folder = fs::current_path();
  fs::current_path(folder);  // the spreadsheet lands in the current folder
  fs::create_directory(folder / "tmp");
  std::optional<std::string> previous_tmpdir;
  if (const char* tmp = std::getenv("TMPDIR")) previous_tmpdir = tmp;
  setenv("TMPDIR", (folder / "tmp").c_str(), 1);

  voska_testing::TestDatabase db(voska_testing::TestEngine::kSqlite);
  const runtime::Status created = app::setup::initialise_database(db.target(), {.sample = true, .force = false});
  ASSERT_TRUE(created) << created.message();
  std::FILE* messages = std::tmpfile();
  ASSERT_NE(messages, nullptr);

  // The sample's loans of a page or two, printed to a PDF and its spreadsheet.
  const char* const kLoans[][2] = {{"1001", "P-2024-001"}, {"1002", "P-2023-014"}, {"1003", "P-2024-007"},
                                   {"1004", "P-2024-010"}, {"1005", "P-2024-015"}, {"1006", "P-2024-020"}};
  const char* const kTypefaces[] = {"Arial", "Courier New", "Times New Roman", "Arial Narrow"};
  const auto worker_faces = std::make_shared<runtime::pages::FontFaces>();
  constexpr int kForms = 2000;
  long most_first_half = 0;
  long most_second_half = 0;
  int completed = 0;
  for (int n = 0; n < kForms; ++n) {
    appdata::RunSession session;
    ASSERT_TRUE(session.open_database(db.target()));
    session.lend_font_faces(worker_faces);
    const auto& loan = kLoans[n % std::size(kLoans)];
    session.MSP.clear();
    session.MSP.EMPLEADO = loan[0];
    session.MSP.N_PRESTAMO = loan[1];
    ASSERT_TRUE(appdata::get(session.MSP, session.MSP.MSPLLAVE));
    runtime::window::BatchAnswers answers;
    answers.device.destination = "Disco";
    answers.device.file = "libranza.pdf";
    // Every other form asks for a typeface by a name of its own, as a font option may.
    runtime::window::FontChoice font;
    font.typeface = n % 2 == 0 ? kTypefaces[(n / 2) % std::size(kTypefaces)] : "Tipo " + std::to_string(n);
    font.size = 8;
    answers.device.font = font;
    session.set_windows(runtime::window::make_batch_windows(std::move(answers), messages, false));
    {
      const appdata::SessionScope current(session);
      VOSKA();
    }
    if (session.outcome.outcome == runtime::Outcome::kCompleted) ++completed;
    std::rewind(messages);  // the messages of a run are not kept
    long& most = n < kForms / 2 ? most_first_half : most_second_half;
    most = std::max(most, resident_bytes());
  }
  EXPECT_EQ(completed, kForms);
  constexpr long kFewMegabytes = 4L << 20;
  EXPECT_LE(most_second_half, most_first_half + kFewMegabytes)
      << "first 1,000 forms: " << most_first_half / 1024 << " kB, last 1,000: " << most_second_half / 1024 << " kB";

  std::fclose(messages);
  fs::current_path(previous_folder);
  if (previous_tmpdir) {
    setenv("TMPDIR", previous_tmpdir->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace voska_e2e
