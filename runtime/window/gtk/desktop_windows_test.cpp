// The desktop windows, opened for real on the test display (Xvfb) and driven through GTK's
// own signals from inside their nested loops. Each test leaves a screenshot for review.
#include "testing/progress_window_layout.h"
#include "runtime/window/gtk/desktop_windows.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/window/gtk/device_settings.h"
#include "runtime/window/gtk/dialog_units.h"
#include "testing/gtk_windows.h"
#include "testing/temporary_folder.h"

namespace runtime::window::gtk {
namespace {

namespace fs = std::filesystem;
using voska_testing::click;
using voska_testing::find_widget;
using voska_testing::save_screenshot;
using voska_testing::when_shown;

// The settings file goes to a folder of the test's own; glib reads the variable once.
const voska_testing::TemporaryFolder kConfigHome;
// Initialisers in one source file run from top to bottom, so kConfigHome already has its path
// here, and the variable is set before main starts any test. The bool exists only to have an
// initialiser that runs this code.
const bool kConfigHomeSet = [] {
  setenv("XDG_CONFIG_HOME", kConfigHome.path().c_str(), 1);
  return true;
}();

using voska_testing::progress_layout;

// Test pages: a frame, a heading with the page's name and a few lines; a file whose name
// holds "ilegible" cannot be read, one whose name holds "horizontal" is landscape.
PageRenderer test_pages() {
  // The first function draws a page and the second gives its size in inches. Both decide the
  // orientation by the same search in the file name, so the size reported and the frame drawn
  // agree.
  return PageRenderer(
      [](cairo_t* cr, const std::string& file, double scale) -> Status {
        // Returns before anything is drawn, so the preview gets an error and no half-drawn page.
        if (file.find("ilegible") != std::string::npos) return Status::error("la página está dañada");
        bool landscape = file.find("horizontal") != std::string::npos;
        // `scale` is the number of drawing units per inch: at 100, a portrait page is 850 by 1100.
        double width = (landscape ? 11.0 : 8.5) * scale;
        double height = (landscape ? 8.5 : 11.0) * scale;
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, scale / 72);
        // The frame keeps half an inch from each edge: it starts at scale / 2 and is one whole
        // inch shorter than the page in both directions.
        cairo_rectangle(cr, scale / 2, scale / 2, width - scale, height - scale);
        cairo_stroke(cr);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, scale / 4);
        cairo_move_to(cr, scale, scale * 1.25);
        cairo_show_text(cr, fs::path(file).stem().c_str());
        // Bars start 2 inches down and follow every 0.4 inch. On an 11 inch page the test is 2.5 +
        // 0.4 * line < 10, which gives 19 bars, the last at 9.2 inches; a landscape page gets 13.
        for (int line = 0; 2.5 + line * 0.4 < height / scale - 1; ++line) {
          cairo_rectangle(cr, scale, scale * (2 + line * 0.4), width - 2 * scale, scale / 50);
        }
        // The rectangles only add to the current path; this one fill paints them all together.
        cairo_fill(cr);
        return Status::ok();
      },
      [](const std::string& file) -> Result<PageSize> {
        if (file.find("horizontal") != std::string::npos) return PageSize{11.0, 8.5};
        return PageSize{};
      });
}

// Fixture that lets the tests share a single desktop backend, and skips them where there is no
// DISPLAY. Because the settings file is shared as well, tests that depend on its content remove or
// write it first.
class DesktopWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "DISPLAY is not set: no desktop to test on";
    // Created by the first test that gets here and then kept. If creation fails the pointer stays
    // null, so this test fails and the next one tries again.
    if (!backend()) backend() = make_desktop_windows(test_pages());
    ASSERT_NE(backend(), nullptr);
  }
  // Returned by reference so that SetUp can fill it. The static belongs to this function, so
  // fixtures derived from this class use the same backend.
  static std::unique_ptr<WindowSystem>& backend() {
    static std::unique_ptr<WindowSystem> windows;
    return windows;
  }
  WindowSystem& windows() { return *backend(); }
};

// Copies the text, so the result stays valid when the label changes or is destroyed.
std::string text_of(GtkWidget* label) { return gtk_label_get_text(GTK_LABEL(label)); }

// message_box blocks in a nested loop, so the handler that inspects and closes the box has to be
// registered before the call. The other tests of modal windows follow the same order.
TEST_F(DesktopWindows, MessageBoxShowsTheTextAndReturnsWhenClosed) {
  // Shows that the handler ran: without it, a message_box that returned at once without a window
  // would pass.
  bool seen = false;
  when_shown("voska-message-box", [&](GtkWidget* box) {
    // A fatal assertion in a lambda leaves only the lambda; the test itself goes on.
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "");
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));
    EXPECT_EQ(text_of(find_widget(box, "texto")), "Clase de Prestamo no encontrado");
    EXPECT_FALSE(save_screenshot(box, "message-box.png").empty());
    // Comes last because it ends the box, after which its widgets must not be used.
    click(find_widget(box, "aceptar"));
  });
  windows().message_box("Clase de Prestamo no encontrado");
  EXPECT_TRUE(seen);

  // Closing the window from the desktop ends it as well.
  when_shown("voska-message-box", [](GtkWidget* box) {
    ASSERT_NE(box, nullptr);
    gtk_window_close(GTK_WINDOW(box));
  });
  windows().message_box("Empleado no localizado");
}

// "oficina" is the current printer and stands at index 1, the position the tests expect to find
// selected. The empty last member leaves `refusal` unset, so only the dialog's own checks can turn
// a choice down.
const DeviceDialogRequest kRequest{{"gerencia", "oficina", "tesoreria"}, "oficina", {"PDF", "PostScript"}, {}};

// Both ways out must give no value, which callers can tell apart from an accepted choice.
TEST_F(DesktopWindows, DeviceDialogCancelledByButtonOrByClosing) {
  for (bool by_button : {true, false}) {
    SCOPED_TRACE(by_button ? "Cancelar" : "closed");
    bool seen = false;
    when_shown("voska-device-dialog", [&](GtkWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      seen = true;
      if (by_button) {
        click(find_widget(dialog, "cancelar"));
      } else {
        gtk_window_close(GTK_WINDOW(dialog));
      }
    });
    EXPECT_FALSE(windows().device_dialog(kRequest));
    EXPECT_TRUE(seen);
  }
}

// Without any printer the dialog starts from "Disco" with "PDF", which can succeed, rather than
// from "Impresora"; a remembered destination of files is kept.
TEST_F(DesktopWindows, DeviceDialogWithoutPrintersStartsFromDisco) {
  fs::remove(device_settings_path());
  // With no queues, the current printer holds the name of a file device.
  const DeviceDialogRequest no_printers{{}, "PDF", {"PDF", "PostScript"}, {}};
  struct Case {
    const char* remembered;  // nullptr: nothing remembered
    // Position in the dialog's list: 0 "Impresora", 1 "Disco", 2 "MetaFile".
    guint destination;
  };
  // A remembered "Impresora" is replaced by "Disco" because there is no printer to use, while
  // "MetaFile" needs none and stays.
  for (const Case& c : {Case{nullptr, 1}, Case{"Impresora", 1}, Case{"MetaFile", 2}}) {
    SCOPED_TRACE(c.remembered != nullptr ? c.remembered : "nothing remembered");
    fs::remove(device_settings_path());
    if (c.remembered != nullptr) {
      // Only the destination is set; the other fields keep their defaults, among them the PDF
      // device that "formato" must show.
      DeviceChoice remembered;
      remembered.destination = c.remembered;
      ASSERT_TRUE(save_device_settings(device_settings_path(), remembered));
    }
    when_shown("voska-device-dialog", [&](GtkWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(gtk_drop_down_get_selected(GTK_DROP_DOWN(find_widget(dialog, "destino"))), c.destination);
      EXPECT_EQ(gtk_drop_down_get_selected(GTK_DROP_DOWN(find_widget(dialog, "formato"))), 0u);  // PDF
      click(find_widget(dialog, "cancelar"));
    });
    EXPECT_FALSE(windows().device_dialog(no_printers));
  }
  fs::remove(device_settings_path());
}

// Runs the dialog twice: the first run starts with no settings and is accepted with every field
// changed, the second must start from what the first one saved.
TEST_F(DesktopWindows, DeviceDialogAcceptsTheChoiceAndRemembersIt) {
  // Settings left by another test could start the dialog on "Disco", and then "formato" would not
  // be greyed out as checked below.
  fs::remove(device_settings_path());
  when_shown("voska-device-dialog", [](GtkWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    // The current printer is selected; the file device is only for "Disco".
    EXPECT_EQ(gtk_drop_down_get_selected(GTK_DROP_DOWN(find_widget(dialog, "impresora"))), 1u);
    EXPECT_FALSE(gtk_widget_get_sensitive(find_widget(dialog, "formato")));
    // The font button stays greyed out until "cambiar-fuente" is ticked.
    EXPECT_FALSE(gtk_widget_get_sensitive(find_widget(dialog, "fuente")));
    EXPECT_FALSE(save_screenshot(dialog, "device-dialog.png").empty());

    // GTK reports the new selection to the dialog within this call, so the next line can check the
    // effect without running the loop.
    gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "destino")), 1);  // Disco
    EXPECT_TRUE(gtk_widget_get_sensitive(find_widget(dialog, "formato")));
    // Index 2 is "tesoreria" and, on the next line, index 1 is "PostScript"; both differ from the
    // initial selection, so the result shows that they were read.
    gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "impresora")), 2);
    gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "formato")), 1);

    // No file name for "Disco": refused, the dialog stays.
    gtk_editable_set_text(GTK_EDITABLE(find_widget(dialog, "archivo")), "");
    // This click must not close the dialog, since the lines after it go on using its widgets.
    click(find_widget(dialog, "aceptar"));
    GtkWidget* warning = find_widget(dialog, "aviso");
    EXPECT_TRUE(gtk_widget_get_visible(warning));
    EXPECT_EQ(text_of(warning), "Escriba el nombre del archivo de salida.");

    gtk_editable_set_text(GTK_EDITABLE(find_widget(dialog, "archivo")), "/tmp/libranza.ps");
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(find_widget(dialog, "copias")), 3);
    gtk_check_button_set_active(GTK_CHECK_BUTTON(find_widget(dialog, "horizontal")), TRUE);
    gtk_check_button_set_active(GTK_CHECK_BUTTON(find_widget(dialog, "cambiar-fuente")), TRUE);
    EXPECT_TRUE(gtk_widget_get_sensitive(find_widget(dialog, "fuente")));
    // The string is a Pango font description: family, then styles, then the size in points. The
    // dialog has to split it into the separate fields of FontChoice.
    gtk_font_chooser_set_font(GTK_FONT_CHOOSER(find_widget(dialog, "fuente")), "Liberation Serif Bold Italic 10");
    GdkRGBA red = {1.0f, 0.0f, 0.0f, 1.0f};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(find_widget(dialog, "color")), &red);
    EXPECT_FALSE(save_screenshot(dialog, "device-dialog-disco.png").empty());
    // The second accept, now with a file name, ends the dialog and lets device_dialog return.
    click(find_widget(dialog, "aceptar"));
  });
  std::optional<DeviceChoice> choice = windows().device_dialog(kRequest);
  ASSERT_TRUE(choice);
  DeviceChoice expected;
  expected.destination = "Disco";
  expected.printer = "tesoreria";
  expected.genprint = "PostScript";
  expected.file = "/tmp/libranza.ps";
  expected.copies = 3;
  expected.landscape = true;
  // Red is the lowest byte of a COLORREF, so pure red is 0x0000FF and not 0xFF0000. The style is
  // weight 700 for bold plus 0x1000 for italic.
  expected.font = FontChoice{"Liberation Serif", 10, 0x0000FF, 700 | 0x1000};
  EXPECT_EQ(*choice, expected);

  // The next run starts from these choices, with the current printer selected again.
  when_shown("voska-device-dialog", [](GtkWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(gtk_drop_down_get_selected(GTK_DROP_DOWN(find_widget(dialog, "destino"))), 1u);
    // The saved printer was "tesoreria", index 2, but the request's current printer wins.
    EXPECT_EQ(gtk_drop_down_get_selected(GTK_DROP_DOWN(find_widget(dialog, "impresora"))), 1u);
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(find_widget(dialog, "archivo"))), "/tmp/libranza.ps");
    // A name the run could only cut is refused.
    gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "destino")), 2);  // MetaFile
    gtk_editable_set_text(GTK_EDITABLE(find_widget(dialog, "archivo")), std::string(61, 'x').c_str());
    click(find_widget(dialog, "aceptar"));
    EXPECT_TRUE(gtk_widget_get_visible(find_widget(dialog, "aviso")));
    gtk_editable_set_text(GTK_EDITABLE(find_widget(dialog, "archivo")), "/tmp/paginas");
    click(find_widget(dialog, "aceptar"));
  });
  choice = windows().device_dialog(kRequest);
  ASSERT_TRUE(choice);
  // Only three fields differ from the first run. The device, copies, orientation and font must
  // come back from the settings file, "PostScript" included, although "MetaFile" was chosen this
  // time.
  expected.destination = "MetaFile";
  expected.printer = "oficina";
  expected.file = "/tmp/paginas";
  EXPECT_EQ(*choice, expected);
  // The second accept must also have rewritten the file, with the same values that it returned.
  EXPECT_EQ(load_device_settings(device_settings_path()), expected);
}

// Switched to "MetaFile", whose file is the base of the page copies' names, the file loses the
// ending of a document (".pdf", ".ps", any letter case); any other name stays as typed.
TEST_F(DesktopWindows, DeviceDialogSwitchedToMetaFileDropsTheDocumentsEnding) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"/tmp/forma.pdf", "/tmp/forma"}, {"/tmp/forma.PS", "/tmp/forma"}, {"/tmp/forma.txt", "/tmp/forma.txt"},
               {"/tmp/forma", "/tmp/forma"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    fs::remove(device_settings_path());
    when_shown("voska-device-dialog", [&](GtkWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "destino")), 1);  // Disco
      // Typed while "Disco" is selected, because it is the switch to "MetaFile" that drops the
      // ending.
      gtk_editable_set_text(GTK_EDITABLE(find_widget(dialog, "archivo")), c.typed);
      gtk_drop_down_set_selected(GTK_DROP_DOWN(find_widget(dialog, "destino")), 2);  // MetaFile
      // Read before accepting: the user sees the shortened name in the field, not just in the
      // result.
      EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(find_widget(dialog, "archivo"))), c.kept);
      click(find_widget(dialog, "aceptar"));
    });
    const std::optional<DeviceChoice> choice = windows().device_dialog(kRequest);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->destination, "MetaFile");
    EXPECT_EQ(choice->file, c.kept);
  }
  fs::remove(device_settings_path());
}

// The shown top-level window that is a `type` (a chooser the dialog opened), or nullptr.
GtkWidget* find_shown(GType type) {
  // GTK owns this list, so it is not released here.
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    // g_list_model_get_item returns a new reference, which the next line gives back. The caller
    // therefore gets a borrowed pointer, good only while the window exists.
    auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
    g_object_unref(window);  // the list keeps its own reference
    if (G_TYPE_CHECK_INSTANCE_TYPE(window, type) && gtk_widget_get_visible(window)) return window;
  }
  return nullptr;
}

// A long file shows its end, the file name, with the whole path as the field's tooltip; the
// file chooser opens on that file's folder and name, and the font chooser on the current font.
TEST_F(DesktopWindows, DeviceDialogShowsTheFileNameAndOpensItsChoosersOnTheCurrentValues) {
  const voska_testing::TemporaryFolder folder;
  const std::string file = (folder.path() / "una-carpeta-de-nombre-largo" / "libranza-de-prueba.pdf").string();
  // The folder has to exist for the file chooser to open on it; the file itself is never created.
  fs::create_directories(folder.path() / "una-carpeta-de-nombre-largo");
  DeviceChoice remembered;
  remembered.destination = "Disco";
  remembered.file = file;
  remembered.font = FontChoice{"Liberation Serif", 12, 0, 700};
  ASSERT_TRUE(save_device_settings(device_settings_path(), remembered));
  when_shown("voska-device-dialog", [&](GtkWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    GtkWidget* entry = find_widget(dialog, "archivo");
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(entry)), file.c_str());
    // The cursor position counts characters, not bytes, hence g_utf8_strlen. At the end of the
    // text it equals the whole length.
    EXPECT_EQ(gtk_editable_get_position(GTK_EDITABLE(entry)), g_utf8_strlen(file.c_str(), -1));
    EXPECT_STREQ(gtk_widget_get_tooltip_text(entry), file.c_str());
    // The text is scrolled to its end: its start is out of view.
    int scrolled = 0;
    // A GtkEntry leaves the editing to a GtkText child, and it is that child that has the scroll
    // offset.
    for (GtkWidget* child = gtk_widget_get_first_child(entry); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
      if (GTK_IS_TEXT(child)) g_object_get(child, "scroll-offset", &scrolled, nullptr);
    }
    EXPECT_GT(scrolled, 0);
    EXPECT_FALSE(save_screenshot(dialog, "device-dialog-long-file.png").empty());

    click(find_widget(dialog, "examinar"));
    GtkWidget* files = find_shown(GTK_TYPE_FILE_CHOOSER);
    ASSERT_NE(files, nullptr);
    // The caller owns the returned string, as with the path and the font description read further
    // on.
    char* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(files));
    EXPECT_STREQ(name, "libranza-de-prueba.pdf");
    g_free(name);
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    // Asked only after the pending events have run, because the chooser loads its folder
    // asynchronously.
    GFile* opened = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(files));
    // Building a std::string from null is undefined, so a missing folder is turned into "(none)",
    // which fails the comparison with a readable message.
    char* opened_path = opened != nullptr ? g_file_get_path(opened) : nullptr;
    EXPECT_EQ(std::string(opened_path != nullptr ? opened_path : "(none)"), fs::path(file).parent_path().string());
    g_free(opened_path);
    if (opened != nullptr) g_object_unref(opened);
    gtk_window_close(GTK_WINDOW(files));

    GtkWidget* font_button = find_widget(dialog, "fuente");
    // The font button is a container around a real button, and that inner button is the one to
    // click.
    for (GtkWidget* child = gtk_widget_get_first_child(font_button); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
      if (GTK_IS_BUTTON(child)) click(child);
    }
    GtkWidget* fonts = find_shown(GTK_TYPE_FONT_CHOOSER);
    if (fonts == nullptr) {
      // Records the failure and then cancels the dialog, so that device_dialog returns and the
      // test can end.
      ADD_FAILURE() << "no font chooser";
      click(find_widget(dialog, "cancelar"));
      return;
    }
    // The chooser fills its list of families while events are handled.
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    char* font = gtk_font_chooser_get_font(GTK_FONT_CHOOSER(fonts));
    // The saved weight 700 comes back as "Bold" and the size 12 at the end, so the font survives
    // the way from settings to button to chooser.
    EXPECT_STREQ(font, "Liberation Serif Bold 12");
    g_free(font);
    EXPECT_FALSE(save_screenshot(fonts, "device-dialog-font-chooser.png").empty());
    gtk_window_close(GTK_WINDOW(fonts));
    click(find_widget(dialog, "cancelar"));
  });
  EXPECT_FALSE(windows().device_dialog(kRequest));
  fs::remove(device_settings_path());
}

// This window is not modal: the test keeps control after open() and has to run events itself,
// through yield() or the main context.
TEST_F(DesktopWindows, ProgressWindowShowsThePhases) {
  std::unique_ptr<ProgressWindow> progress = windows().create_progress_window(progress_layout());
  progress->open();
  GtkWidget* window = voska_testing::find_window("voska-progress");
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Progress...");

  gtk::DialogUnits units = gtk::dialog_units_of(window);
  GtkWidget* bar = find_widget(window, "?PROGRESS:THERMOMETER");
  int bar_width = 0;
  gtk_widget_get_size_request(bar, &bar_width, nullptr);
  // The layout gives the bar's width as 111 dialog units, which are converted with the units
  // measured on this very window, since they depend on its font.
  EXPECT_EQ(bar_width, units.x(111));
  EXPECT_GT(bar_width, 111);  // pixels, not dialog units

  struct Phase {
    const char* title;
    const char* user;
    const char* pct;
    int percent;
  };
  // The last phase pairs "100.00 %" with 87: the text and the bar are set separately, and neither
  // is worked out from the other.
  const Phase phases[] = {{"Generando Reporte", "", "", 0},
                          {"Buscando Libranza", "", "", 4},
                          {"Generando Compromisos", "Cuota 12 de 24", "50.00 %", 50},
                          {"Generando Reporte", "Cuota 24 de 24", "100.00 %", 87}};
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.title);
    progress->set_title(phase.title);
    progress->set_text("?PROGRESS:USERSTRING", phase.user);
    progress->set_text("?PROGRESS:PCTTEXT", phase.pct);
    // Has to come before redisplay(), which is what moves the bar.
    progress->set_percent(phase.percent);
    progress->redisplay();
    windows().yield();
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), phase.title);
    EXPECT_EQ(text_of(find_widget(window, "?PROGRESS:USERSTRING")), phase.user);
    EXPECT_EQ(text_of(find_widget(window, "?PROGRESS:PCTTEXT")), phase.pct);
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), phase.percent / 100.0);
  }

  // The percent shows only at the next redisplay.
  progress->set_percent(95);
  // The last redisplay was at 87, so the bar still stands at 0.87 although 95 has been set.
  EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.87);

  // "Cancel" asks the run to end, and greys out; the desktop cannot close the window under
  // the run, which ends it at its next step.
  GtkWidget* cancel = find_widget(window, "?PROGRESS:CANCEL");
  EXPECT_FALSE(progress->cancel_requested());
  click(cancel);
  // The request to close must be refused: the window is still visible below, and only the run's
  // own close() hides it.
  gtk_window_close(GTK_WINDOW(window));
  windows().yield();
  EXPECT_TRUE(progress->cancel_requested());
  EXPECT_FALSE(gtk_widget_get_sensitive(cancel));
  EXPECT_TRUE(gtk_widget_get_visible(window));

  bool shot = false;
  // The window is already open and no modal call runs a loop here, so the loop after this handler
  // waits for events until `shot` is set.
  when_shown("voska-progress", [&](GtkWidget* shown) {
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(save_screenshot(shown, "progress-window.png").empty());
    shot = true;
  });
  while (!shot) g_main_context_iteration(nullptr, TRUE);

  progress->close();
  // close() hides the window without destroying it, so the pointer may still be used here.
  EXPECT_FALSE(gtk_widget_get_visible(window));
  progress.reset();
  // Looked up by name, because `window` is no longer valid once reset() has destroyed the progress
  // window.
  EXPECT_EQ(voska_testing::find_window("voska-progress"), nullptr);
}

class PreviewTest : public DesktopWindows {
 protected:
  void SetUp() override {
    DesktopWindows::SetUp();
    // GTEST_SKIP in the base SetUp returns only from that function, so the skip has to be checked
    // again here.
    if (IsSkipped()) return;
    // The names choose what test_pages does: the second page is landscape and the third cannot be
    // read.
    for (const char* name : {"pagina-1", "pagina-2-horizontal", "pagina-3-ilegible"}) {
      fs::path file = dir_ / (std::string(name) + ".wmf");
      // The content does not matter, as the test renderer looks only at the name. The temporary
      // stream is closed at the end of the statement.
      std::ofstream(file) << "page";
      files_.push_back(file.string());
    }
  }
  voska_testing::TemporaryFolder folder_;
  // Has to stay below folder_: members are initialised in the order of declaration, and this one
  // is taken from it.
  const fs::path& dir_ = folder_.path();
  std::vector<std::string> files_;
};

TEST_F(PreviewTest, NavigatesZoomsAndPrints) {
  PreviewOptions options;
  options.maximize = true;
  options.zoom_controls = true;
  when_shown("voska-preview", [&](GtkWidget* preview) {
    ASSERT_NE(preview, nullptr);
    GtkWidget* page = find_widget(preview, "pagina");
    GtkWidget* zoom = find_widget(preview, "zoom");
    EXPECT_EQ(text_of(page), "1 / 3");
    EXPECT_FALSE(gtk_widget_get_sensitive(find_widget(preview, "anterior")));
    EXPECT_TRUE(gtk_widget_is_visible(find_widget(preview, "acercar")));
    EXPECT_FALSE(save_screenshot(preview, "preview-fit-page.png").empty());
    // atoi stops at the first character that is not a digit, so only the number at the start of
    // the label counts.
    int fitted = std::atoi(text_of(zoom).c_str());

    click(find_widget(preview, "siguiente"));
    EXPECT_EQ(text_of(page), "2 / 3");
    click(find_widget(preview, "ultima"));
    EXPECT_EQ(text_of(page), "3 / 3");
    EXPECT_FALSE(gtk_widget_get_sensitive(find_widget(preview, "siguiente")));
    click(find_widget(preview, "primera"));
    EXPECT_EQ(text_of(page), "1 / 3");

    click(find_widget(preview, "acercar"));
    int zoomed_in = std::atoi(text_of(zoom).c_str());
    EXPECT_GT(zoomed_in, fitted);
    click(find_widget(preview, "alejar"));
    // One step in and two steps out must end below the enlarged zoom.
    click(find_widget(preview, "alejar"));
    EXPECT_LT(std::atoi(text_of(zoom).c_str()), zoomed_in);
    click(find_widget(preview, "ancho-pagina"));
    int fit_width = std::atoi(text_of(zoom).c_str());
    EXPECT_GT(fit_width, fitted);  // a tall window: the width fits at a larger scale
    click(find_widget(preview, "pagina-completa"));
    // The same number as at opening shows both that the preview starts with the whole page fitted
    // and that the button restores it exactly.
    EXPECT_EQ(std::atoi(text_of(zoom).c_str()), fitted);
    // "imprimir" closes the preview and makes it return true.
    click(find_widget(preview, "imprimir"));
  });
  EXPECT_TRUE(windows().preview(files_, options));
}

TEST_F(PreviewTest, ClosingOrCerrarAnswersNoPrint) {
  PreviewOptions options;
  // Pages are counted from 1, so 2 opens on the landscape page and shows "2 / 3".
  options.first_page = 2;
  for (bool by_button : {true, false}) {
    SCOPED_TRACE(by_button ? "Cerrar" : "closed");
    bool seen = false;
    when_shown("voska-preview", [&](GtkWidget* preview) {
      ASSERT_NE(preview, nullptr);
      seen = true;
      EXPECT_EQ(text_of(find_widget(preview, "pagina")), "2 / 3");
      EXPECT_FALSE(gtk_widget_is_visible(find_widget(preview, "acercar")));  // zoom controls off
      if (by_button) {
        EXPECT_FALSE(save_screenshot(preview, "preview-landscape.png").empty());
        // The last page gives an error when drawn; the preview must stay open and still react to
        // "cerrar".
        click(find_widget(preview, "ultima"));
        EXPECT_FALSE(save_screenshot(preview, "preview-unreadable-page.png").empty());
        click(find_widget(preview, "cerrar"));
      } else {
        gtk_window_close(GTK_WINDOW(preview));
      }
    });
    EXPECT_FALSE(windows().preview(files_, options));
    EXPECT_TRUE(seen);
  }
}

TEST_F(DesktopWindows, YieldProcessesPendingEvents) {
  bool ran = false;
  // The callback is only queued on the default main context, the one that yield() runs. A lambda
  // without captures is needed for a C callback, so the flag travels as the data pointer.
  g_idle_add_once([](gpointer flag) { *static_cast<bool*>(flag) = true; }, &ran);
  windows().yield();
  EXPECT_TRUE(ran);
  // Called with the queued callback already done: it must return instead of waiting for an event.
  windows().end_pending_events();
}

}  // namespace
}  // namespace runtime::window::gtk
