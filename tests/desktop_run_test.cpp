// A whole run of the loan form in desktop windows, on a display the test command provides:
// the device dialog answered through its own widgets, the progress window going through the
// phases of the run, and the preview closed without printing.
#include "loanform/voska.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/host/form_runner.h"
#include "app/output_clashes.h"
#include "appdata/database.h"
#include "appdata/globals.h"
#include "appdata/run_outcome.h"
#include "testing/gtk_windows.h"
#include "runtime/window/window_system.h"
#include "testing/temporary_folder.h"
#include "tests/desktop_run_support.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::click;
using voska_testing::find_widget;
using voska_testing::find_window;
using voska_testing::save_screenshot;
using voska_testing::when_shown;

// The remembered device choices go to a folder of the test's own; glib reads it once.
const voska_testing::TemporaryFolder kConfigHome;
const bool kConfigHomeSet = [] {
  setenv("XDG_CONFIG_HOME", kConfigHome.path().c_str(), 1);
  return true;
}();

// Titles the progress window takes, one entry per change.
std::vector<std::string> g_titles;

void on_title(GObject* window, GParamSpec*, gpointer) {
  const char* title = gtk_window_get_title(GTK_WINDOW(window));
  const std::string now = title != nullptr ? title : "";
  if (g_titles.empty() || g_titles.back() != now) g_titles.push_back(now);
}

// Watches for the progress window and follows its title from then on.
gboolean watch_progress(gpointer) {
  GtkWidget* window = find_window("voska-progress");
  if (window == nullptr) return G_SOURCE_CONTINUE;
  on_title(G_OBJECT(window), nullptr, nullptr);
  g_signal_connect(window, "notify::title", G_CALLBACK(on_title), nullptr);
  return G_SOURCE_REMOVE;
}

TEST(DesktopRun, TheFormRunsInWindowsThroughItsPhases) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "DISPLAY is not set: no desktop to test on";
  const voska_testing::TemporaryFolder temporary;
  const std::string folder = temporary.path().string();
  const fs::path previous = fs::current_path();
  fs::current_path(folder);  // the spreadsheet lands in the current folder
  const std::string db = folder + "/payroll.db";
  appdata::RunSession session;
  open_sample_loan(session, db);
  if (HasFatalFailure()) return;

  use_desktop_windows(session);
  if (HasFatalFailure()) return;

  // Named in the current folder: the dialog takes file names of at most 60 characters.
  const std::string base = "libranza";
  answer_device_dialog_with_metafile(base);
  g_timeout_add(1, watch_progress, nullptr);
  std::string title_during_preview;
  when_shown("voska-preview", [&](GtkWidget* preview) {
    ASSERT_NE(preview, nullptr);
    if (GtkWidget* progress = find_window("voska-progress")) {
      title_during_preview = gtk_window_get_title(GTK_WINDOW(progress));
      EXPECT_FALSE(save_screenshot(progress, "run-progress-window.png").empty());
    }
    EXPECT_FALSE(save_screenshot(preview, "run-preview.png").empty());
    click(find_widget(preview, "cerrar"));
  });

  {
    const appdata::SessionScope current(session);
    VOSKA();
  }

  EXPECT_EQ(session.GLOBALRESPONSE, appdata::kResponseCompleted);
  // The window's own title as it opens, the opening title, then the ledger load, the
  // projection and the printing; it stays on the screen with its last title during the preview.
  const std::vector<std::string> phases = {"Progress...", "Generando Reporte", "Buscando Libranza",
                                           "Generando Compromisos", "Generando Reporte"};
  EXPECT_EQ(g_titles, phases);
  EXPECT_EQ(title_during_preview, "Generando Reporte");
  EXPECT_TRUE(fs::exists(folder + "/" + base + "001.wmf"));
  EXPECT_TRUE(fs::exists(folder + "/" + base + ".wsy"));
  EXPECT_TRUE(fs::exists(folder + "/TRMB.xlsx"));

  session.set_windows(nullptr);
  session.close_database();
  fs::current_path(previous);
}

// "Aceptar" refuses, with the message a batch run gives, what the run would only fail on later:
// "Impresora" with no CUPS to print on, a file that is the database, a file in no folder. The
// dialog stays open with the message; here it is cancelled at the end.
TEST(DesktopRun, TheDialogRefusesWhatTheRunWouldFailOn) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "DISPLAY is not set: no desktop to test on";
  const voska_testing::TemporaryFolder temporary;
  const fs::path previous = fs::current_path();
  fs::current_path(temporary.path());
  // No CUPS server: no queue to print on (each test runs in a process of its own).
  setenv("CUPS_SERVER", (temporary.path() / "no-cups.sock").c_str(), 1);
  appdata::RunSession session;
  open_sample_loan(session, "payroll.db");
  if (HasFatalFailure()) return;
  use_desktop_windows(session);
  if (HasFatalFailure()) return;
  session.device_check = app::output_clash_check("payroll.db");

  struct Case {
    guint destination;  // 0 Impresora, 1 Disco, 2 MetaFile
    const char* file;
    std::string message_start;
    std::string message_end;
  };
  const std::vector<Case> cases = {
      {0, "", "No se puede imprimir: ", " Para un archivo PDF elija el destino Disco."},
      {1, "payroll.db", "«payroll.db», el archivo de --file, es la base de datos de --db", "Elija otro nombre."},
      {1, "TRMB.xlsx", "«TRMB.xlsx», el archivo de --file, es también la hoja de cálculo de la corrida",
       "Elija otro nombre."},
      {1, "no-hay/libranza.pdf", "La carpeta «no-hay» de --file no existe.", ""},
  };
  bool seen = false;
  when_shown("voska-device-dialog", [&](GtkWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    seen = true;
    GtkWidget* warning = find_widget(dialog, "aviso");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.message_start);
      gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "destino")), c.destination);
      gtk_editable_set_text(GTK_EDITABLE(find_widget(dialog, "archivo")), c.file);
      click(find_widget(dialog, "aceptar"));
      if (!gtk_widget_get_visible(warning)) {
        ADD_FAILURE() << "the dialog took the choice";
        when_shown("voska-preview", [](GtkWidget* preview) {
          if (preview != nullptr) click(find_widget(preview, "cerrar"));
        });
        return;
      }
      const std::string shown = gtk_label_get_text(GTK_LABEL(warning));
      EXPECT_TRUE(shown.starts_with(c.message_start)) << shown;
      EXPECT_TRUE(shown.ends_with(c.message_end)) << shown;
    }
    EXPECT_FALSE(save_screenshot(dialog, "run-device-dialog-refusal.png").empty());
    click(find_widget(dialog, "cancelar"));
  });
  {
    const appdata::SessionScope current(session);
    VOSKA();
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(session.outcome.outcome, runtime::Outcome::kCancelled);
  EXPECT_TRUE(fs::exists("payroll.db"));

  session.set_windows(nullptr);
  session.close_database();
  fs::current_path(previous);
}

// Run as `voska print` runs it in windows: "Disco" to a PDF, "Imprimir" in the preview, and a
// message that says where the form went, with the lines a batch run prints on stdout and the
// files by their absolute names.
TEST(DesktopRun, AfterImprimirAMessageSaysWhereTheFormWent) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "DISPLAY is not set: no desktop to test on";
  const voska_testing::TemporaryFolder temporary;
  const fs::path previous = fs::current_path();
  fs::current_path(temporary.path());
  const std::string here = fs::current_path().string();
  appdata::RunSession session;
  open_sample_loan(session, "payroll.db");
  if (HasFatalFailure()) return;

  std::string shown;
  when_shown("voska-device-dialog", [&shown](GtkWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "destino")), 1);  // Disco
    gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "formato")), 0);  // PDF
    gtk_editable_set_text(GTK_EDITABLE(find_widget(dialog, "archivo")), "libranza.pdf");
    click(find_widget(dialog, "aceptar"));
    when_shown("voska-preview", [&shown](GtkWidget* preview) {
      ASSERT_NE(preview, nullptr);
      click(find_widget(preview, "imprimir"));
      when_shown("voska-message-box", [&shown](GtkWidget* box) {
        ASSERT_NE(box, nullptr);
        shown = gtk_label_get_text(GTK_LABEL(find_widget(box, "texto")));
        EXPECT_FALSE(save_screenshot(box, "run-delivered-message.png").empty());
        click(find_widget(box, "aceptar"));
      });
    });
  });
  const app::host::FormRun run = app::host::run_loan_form(session, app::host::FormRunOptions{});

  EXPECT_FALSE(run.told_on_stderr);  // in windows
  EXPECT_EQ(run.outcome.outcome, runtime::Outcome::kCompleted);
  ASSERT_EQ(run.outcome.written.size(), 2u);
  EXPECT_EQ(run.outcome.written[0], "PDF: " + here + "/libranza.pdf (2 páginas)");
  EXPECT_TRUE(run.outcome.written[1].starts_with("Hoja de cálculo: " + here + "/TRMB.xlsx (")) << run.outcome.written[1];
  EXPECT_EQ(shown, "Se entregó:\n" + run.outcome.written[0] + "\n" + run.outcome.written[1]);
  EXPECT_TRUE(fs::exists("libranza.pdf"));

  session.close_database();
  fs::current_path(previous);
}

// Presses the progress window's "Cancel" as soon as the window shows.
gboolean press_cancel(gpointer pressed) {
  GtkWidget* window = find_window("voska-progress");
  if (window == nullptr) return G_SOURCE_CONTINUE;
  click(find_widget(window, "?PROGRESS:CANCEL"));
  *static_cast<bool*>(pressed) = true;
  return G_SOURCE_REMOVE;
}

// "Cancel" in the progress window ends the run at its next step as a cancel by the user: no
// preview, no page copies, no index and no spreadsheet.
TEST(DesktopRun, CancelInTheProgressWindowEndsTheRunWithNothingDelivered) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "DISPLAY is not set: no desktop to test on";
  const voska_testing::TemporaryFolder temporary;
  const std::string folder = temporary.path().string();
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  appdata::RunSession session;
  open_sample_loan(session, folder + "/payroll.db");
  if (HasFatalFailure()) return;
  use_desktop_windows(session);
  if (HasFatalFailure()) return;

  answer_device_dialog_with_metafile("libranza");
  bool pressed = false;
  g_timeout_add(1, press_cancel, &pressed);
  bool previewed = false;
  when_shown("voska-preview", [&](GtkWidget* preview) {
    if (preview == nullptr) return;  // no preview: as it should be
    previewed = true;
    click(find_widget(preview, "cerrar"));
  });
  {
    const appdata::SessionScope current(session);
    VOSKA();
  }

  EXPECT_TRUE(pressed);
  EXPECT_FALSE(previewed);
  EXPECT_EQ(session.GLOBALRESPONSE, appdata::kResponseCancelled);
  EXPECT_EQ(session.outcome.outcome, runtime::Outcome::kCancelled);
  EXPECT_EQ(session.outcome.message, appdata::kCancelledByUser);
  EXPECT_TRUE(session.outcome.written.empty());
  for (const char* output : {"libranza001.wmf", "libranza.wsy", "TRMB.xlsx"}) {
    EXPECT_FALSE(fs::exists(folder + "/" + output)) << output;
  }

  session.set_windows(nullptr);
  session.close_database();
  fs::current_path(previous);
}

}  // namespace
}  // namespace voska_e2e
