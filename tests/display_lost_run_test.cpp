// A run in desktop windows whose display goes away while the preview is on screen: the window
// layer leaves GTK through its way back from the broken connection (a non-local jump), the run
// goes on without windows, and its exit step still removes the report's page folder. Runs on
// an Xvfb of its own, which the test stops at the preview.
#include "loanform/voska.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "appdata/database.h"
#include "appdata/globals.h"
#include "appdata/run_outcome.h"
#include "testing/gtk_windows.h"
#include "runtime/window/window_system.h"
#include "testing/process.h"
#include "tests/desktop_run_support.h"
#include "testing/temporary_folder.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::when_shown;

TEST(DisplayLostRun, ThePageFolderIsRemovedAfterTheDisplayWentAway) {
  const char* source = std::getenv("VOSKA_SOURCE_DIR");
  if (source == nullptr || std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb and VOSKA_SOURCE_DIR";
  }
  const voska_testing::TemporaryFolder temporary;
  const std::string folder = temporary.path().string();
  const fs::path root(folder);
  fs::create_directory(root / "tmp");
  fs::create_directory(root / "config");
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);  // no remembered device choices
  const std::string script = (fs::path(source) / "scripts/servers/xvfb.sh").string();
  const std::string state = (root / "xvfb").string();
  const std::string exports = voska_testing::run_process({script, "start", state}).out;
  const std::string prefix = "export DISPLAY=";
  ASSERT_EQ(exports.rfind(prefix, 0), 0u) << exports;
  std::string display = exports.substr(prefix.size());
  display.erase(display.find_last_not_of(" \n'") + 1);
  display.erase(0, display.find_first_not_of('\''));
  setenv("DISPLAY", display.c_str(), 1);

  const fs::path previous = fs::current_path();
  fs::current_path(root);  // the spreadsheet lands in the current folder
  const std::string db = folder + "/payroll.db";
  appdata::RunSession session;
  open_sample_loan(session, db);
  if (HasFatalFailure()) return;
  setenv("TMPDIR", (root / "tmp").c_str(), 1);  // where the report makes its page folder

  use_desktop_windows(session);
  if (HasFatalFailure()) return;

  // Named in the current folder: the dialog takes file names of at most 60 characters.
  const std::string base = "libranza";
  answer_device_dialog_with_metafile(base);
  bool preview_shown = false;
  when_shown("voska-preview", [&](GtkWidget* preview) {
    ASSERT_NE(preview, nullptr);
    preview_shown = true;
    ASSERT_FALSE(fs::is_empty(root / "tmp"));  // the page folder is there while the preview shows
    voska_testing::run_process({script, "stop", state});
  });

  std::fflush(stderr);
  ::testing::internal::CaptureStderr();
  {
    const appdata::SessionScope current(session);
    VOSKA();
  }
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(preview_shown);
  EXPECT_NE(said.find("Se perdió la conexión con la pantalla"), std::string::npos) << said;
  // The form was made and copied; nobody could answer the preview, so nothing was printed.
  EXPECT_EQ(session.GLOBALRESPONSE, appdata::kResponseCompleted);
  EXPECT_EQ(session.outcome.outcome, runtime::Outcome::kCompleted) << said;
  EXPECT_TRUE(fs::exists(folder + "/" + base + "001.wmf"));
  EXPECT_TRUE(fs::exists(folder + "/TRMB.xlsx"));
  EXPECT_TRUE(fs::is_empty(root / "tmp")) << "the page folder was left behind";

  session.set_windows(nullptr);
  session.close_database();
  fs::current_path(previous);
}

}  // namespace
}  // namespace voska_e2e
