// A display that goes away during a run: the desktop backend carries on as batch, with a
// clear message, and never ends the process. Runs on an Xvfb of its own, which it stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/window/gtk/desktop_windows.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"

namespace runtime::window::gtk {
namespace {

namespace fs = std::filesystem;

// Runs the test display's script (scripts/servers/xvfb.sh) with `verb` on `state`.
std::string xvfb(const std::string& verb, const fs::path& state) {
  const fs::path script = fs::path(std::getenv("VOSKA_SOURCE_DIR")) / "scripts/servers/xvfb.sh";
  const voska_testing::ProcessResult run = voska_testing::run_process({script.string(), verb, state.string()});
  EXPECT_EQ(run.exit_code, 0) << run.describe();
  return run.out;
}

// No display at all: no desktop backend, and a message saying why; the host goes batch.
TEST(DisplayLost, NoDisplayGivesNoDesktop) {
  setenv("DISPLAY", ":987", 1);  // no server there
  unsetenv("WAYLAND_DISPLAY");
  std::fflush(stderr);
  ::testing::internal::CaptureStderr();
  std::unique_ptr<WindowSystem> windows = make_desktop_windows(PageRenderer{});
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(windows, nullptr);
  EXPECT_NE(said.find("No se pudo abrir la pantalla :987; la ejecución sigue sin ventanas."), std::string::npos) << said;
}

TEST(DisplayLost, DesktopFallsBackToBatch) {
  const char* source = std::getenv("VOSKA_SOURCE_DIR");
  if (source == nullptr || std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb and VOSKA_SOURCE_DIR";
  }
  const voska_testing::TemporaryFolder temporary;
  const fs::path& state = temporary.path();
  std::string exports = xvfb("start", state);
  std::string prefix = "export DISPLAY=";
  ASSERT_EQ(exports.rfind(prefix, 0), 0u) << exports;
  std::string display = exports.substr(prefix.size());
  display.erase(display.find_last_not_of(" \n") + 1);
  setenv("DISPLAY", display.c_str(), 1);

  std::unique_ptr<WindowSystem> windows = make_desktop_windows(PageRenderer{});
  ASSERT_NE(windows, nullptr);
  WindowLayout layout{"Progress...", 142, 59, {}};
  layout.controls = {{1, "?PROGRESS:THERMOMETER", ControlLayout::kProgress, 15, 15, 111, 12, "", false}};
  std::unique_ptr<ProgressWindow> progress = windows->create_progress_window(layout);
  progress->open();
  progress->set_percent(10);
  progress->redisplay();

  xvfb("stop", state);

  // What the run does next, with stderr kept to read back.
  fs::path log = state / "stderr.txt";
  std::fflush(stderr);
  int saved = dup(2);
  FILE* file = std::fopen(log.c_str(), "w");
  dup2(fileno(file), 2);
  for (int turn = 0; turn < 50; ++turn) {
    progress->set_title("Generando Compromisos");
    progress->set_percent(20 + turn);
    progress->redisplay();
    windows->yield();
    usleep(2000);
  }
  windows->message_box("Empleado no localizado");
  std::optional<DeviceChoice> choice = windows->device_dialog(DeviceDialogRequest{});
  bool print = windows->preview({"pagina.wmf"}, PreviewOptions{});
  progress.reset();
  windows->end_pending_events();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(file);

  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_NE(text.str().find("Se perdió la conexión con la pantalla"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Empleado no localizado\n"), std::string::npos) << text.str();
  EXPECT_FALSE(choice);  // nobody can answer the dialog: cancelled
  EXPECT_FALSE(print);   // nor choose to print what nobody saw
}

}  // namespace
}  // namespace runtime::window::gtk
