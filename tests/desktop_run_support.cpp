/*
 * Prepares a session for a whole run in order, first its database and loan record, then its
 * windows; the dialog's answer is only registered here and plays out later, once the run shows the
 * dialog.
 */
#include "tests/desktop_run_support.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "appdata/database.h"
#include "appdata/host_settings.h"
#include "app/setup/initialise.h"
#include "appdata/run_session.h"
#include "appdata/table.h"
#include "runtime/pages/page.h"
#include "runtime/pages/player.h"
#include "runtime/window/gtk/desktop_windows.h"
#include "testing/gtk_windows.h"
#include "runtime/window/window_system.h"

namespace voska_e2e {

using voska_testing::click;
using voska_testing::find_widget;
using voska_testing::when_shown;

void open_sample_loan(appdata::RunSession& session, const std::string& db) {
  ASSERT_TRUE(app::setup::initialise_database(db, {.sample = true, .force = false}));
  ASSERT_TRUE(session.open_database(db));
  ASSERT_TRUE(appdata::load_host_settings(session));
  session.MSP.clear();
  // Both fields are set before the get, which receives just the record and its key.
  session.MSP.EMPLEADO = "1001";
  session.MSP.N_PRESTAMO = "P-2024-001";
  ASSERT_TRUE(appdata::get(session.MSP, session.MSP.MSPLLAVE));
}

void use_desktop_windows(appdata::RunSession& session) {
  // The renderer keeps a reference to the session's font faces, so the session must outlive these
  // windows.
  auto desktop = runtime::window::gtk::make_desktop_windows(runtime::window::PageRenderer(
      [&faces = session.font_faces()](cairo_t* cr, const std::string& page, double scale) {
        // Scaling comes before playing: at scale 96, kUnitsPerInch page units span 96 units of the
        // target.
        cairo_scale(cr, scale / runtime::pages::kUnitsPerInch, scale / runtime::pages::kUnitsPerInch);
        return runtime::pages::play_page_file(cr, page, faces);
      }));
  ASSERT_NE(desktop, nullptr);
  session.set_windows(std::move(desktop));
}

void answer_device_dialog_with_metafile(const std::string& base) {
  // `base` is captured by copy because the callback runs after this function returns, when a
  // caller's temporary string is gone.
  when_shown("voska-device-dialog", [base](GtkWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    // Chosen by position, so reordering the list would select another destination.
    gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "destino")), 2);  // MetaFile
    gtk_editable_set_text(GTK_EDITABLE(find_widget(dialog, "archivo")), base.c_str());
    click(find_widget(dialog, "aceptar"));
  });
}

}  // namespace voska_e2e
