/*
 * Asks the user where and how a report is to be printed, in a modal GTK window, and returns the
 * answer or nothing when cancelled. The constructor loads the remembered choices and builds the
 * widgets from them; run() shows the window and iterates the main loop until a handler sets done_.
 * Accepting reads the widgets into a DeviceChoice, checks it, saves it for the next run and only
 * then stores it as the answer; a refused choice leaves the window open with a warning. The rest
 * supports the font and file choosers, which answer through signals while that loop runs.
 */
#include "runtime/window/gtk/gtk_device_dialog.h"

// The font and colour buttons are the GTK 4.8 way to choose them; keep them when newer GTK
// versions deprecate them.
#define GDK_VERSION_MIN_REQUIRED GDK_VERSION_4_8
// GTK's headers read both limits when they are included, so the definitions must come before any
// GTK header.
#define GDK_VERSION_MAX_ALLOWED GDK_VERSION_4_8
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "runtime/printer/file_devices.h"
#include "runtime/window/gtk/device_settings.h"
#include "runtime/window/gtk/gtk_session.h"

namespace runtime::window::gtk {

namespace {

// A font's style packs two things into one number: the weight in the low 12 bits and italic in the
// bit above them. Bold italic is 700 | 0x1000 = 0x12BC, and masking it with 0x0FFF gives 700 back.
constexpr int32_t kItalic = 0x1000;
constexpr int32_t kWeightMask = 0x0FFF;
constexpr long kMaxFileNameCharacters = 60;

// The font the report prints in unless the user changes it: Arial 8, which prints as its
// metric-compatible Liberation Sans. The chooser lists installed families only, so it is
// offered under the name it prints with.
constexpr const char* kReportFont = "Liberation Sans 8";

// A drop-down list of `items`; -1 when `wanted` is not among them.
GtkWidget* make_drop_down(const std::vector<std::string>& items, const std::string& wanted, int* index) {
  // These pointers borrow from `items`, which is enough because GTK's string list copies the
  // texts. With duplicates, the last match gives the index.
  std::vector<const char*> strings;
  *index = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    strings.push_back(items[i].c_str());
    if (items[i] == wanted) *index = static_cast<int>(i);
  }
  // GTK takes no count: the null pointer ends the array.
  strings.push_back(nullptr);
  GtkWidget* drop_down = gtk_drop_down_new_from_strings(strings.data());
  return drop_down;
}

// With nothing selected GTK returns GTK_INVALID_LIST_POSITION, the largest guint, so the range
// test also covers that case and gives an empty string. `items` must be the list the drop-down was
// made from, in the same order.
std::string selected_text(GtkDropDown* drop_down, const std::vector<std::string>& items) {
  guint selected = gtk_drop_down_get_selected(drop_down);
  return selected < items.size() ? items[selected] : std::string();
}

// The caller owns the description and must free it. Pango counts sizes in units of 1/PANGO_SCALE
// point, so 8 points become 8 * 1024 = 8192. A style with no weight bits is shown as normal
// weight, 400.
PangoFontDescription* font_description(const FontChoice& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.typeface.c_str());
  pango_font_description_set_size(description, font.size * PANGO_SCALE);
  int32_t weight = font.style & kWeightMask;
  pango_font_description_set_weight(description, static_cast<PangoWeight>(weight == 0 ? 400 : weight));
  pango_font_description_set_style(description, (font.style & kItalic) != 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

// The way back from font_description(). Sizes are rounded to whole points, so 10.5 becomes 11, and
// a description without a usable size gives 8. Oblique counts as italic, since the style has a
// single bit for both.
FontChoice font_choice(const PangoFontDescription* description, const GdkRGBA& colour) {
  FontChoice font;
  const char* family = pango_font_description_get_family(description);
  font.typeface = family != nullptr ? family : "Arial";
  font.size = static_cast<int32_t>(std::lround(pango_font_description_get_size(description) /
                                               static_cast<double>(PANGO_SCALE)));
  if (font.size <= 0) font.size = 8;
  font.style = static_cast<int32_t>(pango_font_description_get_weight(description));
  if (pango_font_description_get_style(description) != PANGO_STYLE_NORMAL) font.style |= kItalic;
  auto channel = [](float value) { return static_cast<int32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
  // Red goes in the lowest byte, then green, then blue. Red 1.0, green 0.5 and blue 0 give 255,
  // 128 and 0, packed as 0x0080FF; colour_of() unpacks the same order.
  font.color = channel(colour.red) | channel(colour.green) << 8 | channel(colour.blue) << 16;
  return font;
}

GdkRGBA colour_of(int32_t colorref) {
  if (colorref < 0) colorref = 0;  // the report's default colour prints black
  GdkRGBA colour;
  colour.red = static_cast<float>(colorref & 0xFF) / 255.0f;
  colour.green = static_cast<float>((colorref >> 8) & 0xFF) / 255.0f;
  colour.blue = static_cast<float>((colorref >> 16) & 0xFF) / 255.0f;
  colour.alpha = 1.0f;
  return colour;
}

// Lives for one showing of the dialog. The signal handlers receive a plain pointer to it, so it
// must stay in place until run() has finished with the window.
class DeviceDialog {
 public:
  DeviceDialog(const DeviceDialogRequest& request, const std::string& settings_path)
      : request_(request), settings_path_(settings_path) {
    DeviceChoice remembered = load_device_settings(settings_path_);
    build(remembered);
  }

  // Only accept() fills answer_; cancelling or closing just sets done_, so the result is then
  // empty. The window is destroyed here and nowhere else, and is left alone when the display was
  // lost.
  std::optional<DeviceChoice> run() {
    show_centred(GTK_WINDOW(window_));
    iterate_until(done_);
    if (!display_lost()) gtk_window_destroy(GTK_WINDOW(window_));
    return answer_;
  }

 private:
  // Puts the caption in column 0 and the widget in column 1 of `row`. The underscore in a caption
  // marks its Alt key, which moves to `widget`. The name identifies the widget for lookups such as
  // find_named().
  GtkWidget* add_row(GtkGrid* grid, int row, const char* caption, GtkWidget* widget, const char* name) {
    GtkWidget* label = gtk_label_new_with_mnemonic(caption);
    gtk_label_set_xalign(GTK_LABEL(label), 1.0f);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
    gtk_grid_attach(grid, label, 0, row, 1, 1);
    gtk_grid_attach(grid, widget, 1, row, 1, 1);
    gtk_widget_set_name(widget, name);
    gtk_widget_set_hexpand(widget, TRUE);
    return widget;
  }

  // Signals are connected after the initial values are set. The handlers use widgets such as
  // warning_ and font_ that are still null in the early steps, so connecting sooner would run them
  // on a half-built dialog.
  void build(const DeviceChoice& remembered) {
    window_ = gtk_window_new();
    gtk_widget_set_name(window_, "voska-device-dialog");
    gtk_window_set_title(GTK_WINDOW(window_), "Dispositivo de salida");
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    g_signal_connect(window_, "close-request", G_CALLBACK(on_close_request), this);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_widget_set_margin_start(box, 18);
    gtk_widget_set_margin_end(box, 18);
    gtk_widget_set_margin_top(box, 18);
    gtk_widget_set_margin_bottom(box, 12);
    GtkGrid* grid = GTK_GRID(gtk_grid_new());
    gtk_grid_set_row_spacing(grid, 8);
    gtk_grid_set_column_spacing(grid, 12);

    int index = 0;
    // Without a printer, "Impresora" cannot succeed: the dialog starts from "Disco" (with the
    // remembered file device, PDF at first) unless a destination of files was remembered.
    std::string destination = remembered.destination;
    if (request_.printers.empty() && destination != kDiskDestination && destination != kMetaFileDestination) {
      destination = kDiskDestination;
    }
    destination_ = GTK_DROP_DOWN(add_row(grid, 0, "_Destino:", make_drop_down(device_destinations(), destination, &index), "destino"));
    // A remembered value that is no longer on offer gives -1, and the first entry is selected
    // instead. The lists below follow the same rule, each reusing `index` after make_drop_down()
    // has reset it.
    gtk_drop_down_set_selected(destination_, index < 0 ? 0 : static_cast<guint>(index));

    std::vector<std::string> printers = request_.printers;
    bool no_printers = printers.empty();
    // The disabled list still needs a line to show. This text is for display only: choice() reads
    // the request's printer instead when there are none to choose from.
    if (no_printers) printers.push_back(request_.current_printer.empty() ? "(ninguna impresora)" : request_.current_printer);
    printer_ = GTK_DROP_DOWN(add_row(grid, 1, "_Impresora:", make_drop_down(printers, request_.current_printer, &index), "impresora"));
    gtk_drop_down_set_selected(printer_, index < 0 ? 0 : static_cast<guint>(index));
    if (no_printers) gtk_widget_set_sensitive(GTK_WIDGET(printer_), FALSE);

    format_ = GTK_DROP_DOWN(add_row(grid, 2, "_Formato del archivo:", make_drop_down(request_.file_devices, remembered.genprint, &index), "formato"));
    gtk_drop_down_set_selected(format_, index < 0 ? 0 : static_cast<guint>(index));

    GtkWidget* file_row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    file_ = GTK_ENTRY(gtk_entry_new());
    gtk_widget_set_name(GTK_WIDGET(file_), "archivo");
    gtk_widget_set_hexpand(GTK_WIDGET(file_), TRUE);
    // Enter in the field presses the window's default button, set to "Aceptar" below.
    gtk_entry_set_activates_default(file_, TRUE);
    show_file(remembered.file);
    g_signal_connect(file_, "changed", G_CALLBACK(on_file_changed), this);
    browse_ = gtk_button_new_with_mnemonic("E_xaminar…");
    gtk_widget_set_name(browse_, "examinar");
    g_signal_connect(browse_, "clicked", G_CALLBACK(on_browse), this);
    gtk_box_append(GTK_BOX(file_row), GTK_WIDGET(file_));
    gtk_box_append(GTK_BOX(file_row), browse_);
    add_row(grid, 3, "_Archivo:", file_row, "fila-archivo");
    // add_row() tied the caption's Alt key to the box around the field and its button; this points
    // it at the field itself.
    gtk_label_set_mnemonic_widget(GTK_LABEL(gtk_grid_get_child_at(grid, 0, 3)), GTK_WIDGET(file_));

    // The range matches what load_device_settings() accepts, and its top value fits the int16_t
    // that choice() stores.
    copies_ = GTK_SPIN_BUTTON(gtk_spin_button_new_with_range(1, 999, 1));
    gtk_spin_button_set_value(copies_, remembered.copies);
    gtk_widget_set_halign(GTK_WIDGET(copies_), GTK_ALIGN_START);
    add_row(grid, 4, "_Copias:", GTK_WIDGET(copies_), "copias");
    // Undoes the expansion that add_row() gives every widget, so the number box keeps its natural
    // width.
    gtk_widget_set_hexpand(GTK_WIDGET(copies_), FALSE);

    landscape_ = GTK_CHECK_BUTTON(gtk_check_button_new_with_mnemonic("Orientación _horizontal"));
    gtk_widget_set_name(GTK_WIDGET(landscape_), "horizontal");
    gtk_check_button_set_active(landscape_, remembered.landscape);
    gtk_grid_attach(grid, GTK_WIDGET(landscape_), 1, 5, 1, 1);

    change_font_ = GTK_CHECK_BUTTON(gtk_check_button_new_with_mnemonic("Cambiar la _fuente del informe:"));
    gtk_widget_set_name(GTK_WIDGET(change_font_), "cambiar-fuente");
    // Set before "toggled" is connected, because the handler reaches font_ and colour_, which are
    // created further down.
    gtk_check_button_set_active(change_font_, remembered.font.has_value());
    g_signal_connect(change_font_, "toggled", G_CALLBACK(on_toggled), this);
    gtk_grid_attach(grid, GTK_WIDGET(change_font_), 1, 6, 1, 1);

    GtkWidget* font_row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    font_ = gtk_font_button_new();
    gtk_widget_set_name(font_, "fuente");
    gtk_widget_set_hexpand(font_, TRUE);
    gtk_font_button_set_title(GTK_FONT_BUTTON(font_), "Fuente del informe");
    gtk_font_button_set_use_font(GTK_FONT_BUTTON(font_), TRUE);
    if (remembered.font) {
      PangoFontDescription* description = font_description(*remembered.font);
      gtk_font_chooser_set_font_desc(GTK_FONT_CHOOSER(font_), description);
      pango_font_description_free(description);
    } else {
      gtk_font_chooser_set_font(GTK_FONT_CHOOSER(font_), kReportFont);
    }
    colour_ = gtk_color_button_new();
    gtk_widget_set_name(colour_, "color");
    gtk_color_button_set_title(GTK_COLOR_BUTTON(colour_), "Color de la fuente");
    // Without a remembered font the button starts at black.
    GdkRGBA colour = colour_of(remembered.font ? remembered.font->color : 0);
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(colour_), &colour);
    // Pressed, the button opens its chooser; then the chooser is put on the button's font.
    for (GtkWidget* child = gtk_widget_get_first_child(font_); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
      // The font button is a composite whose inner button emits "clicked". Connecting after the
      // normal handlers lets GTK create the chooser window first, so the handler can find it.
      if (GTK_IS_BUTTON(child)) g_signal_connect_after(child, "clicked", G_CALLBACK(on_font_chooser_opened), this);
    }
    gtk_box_append(GTK_BOX(font_row), font_);
    gtk_box_append(GTK_BOX(font_row), colour_);
    gtk_grid_attach(grid, font_row, 1, 7, 1, 1);

    warning_ = GTK_LABEL(gtk_label_new(""));
    gtk_widget_set_name(GTK_WIDGET(warning_), "aviso");
    gtk_widget_add_css_class(GTK_WIDGET(warning_), "error");
    gtk_label_set_xalign(warning_, 0.0f);
    // A refusal's message may be long: it wraps rather than widening the dialog.
    gtk_label_set_wrap(warning_, TRUE);
    gtk_label_set_max_width_chars(warning_, 60);
    gtk_widget_set_visible(GTK_WIDGET(warning_), FALSE);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_halign(buttons, GTK_ALIGN_END);
    GtkWidget* cancel = gtk_button_new_with_mnemonic("_Cancelar");
    gtk_widget_set_name(cancel, "cancelar");
    GtkWidget* accept = gtk_button_new_with_mnemonic("_Aceptar");
    gtk_widget_set_name(accept, "aceptar");
    gtk_widget_add_css_class(accept, "suggested-action");
    gtk_widget_set_size_request(cancel, 96, -1);
    gtk_widget_set_size_request(accept, 96, -1);
    g_signal_connect(cancel, "clicked", G_CALLBACK(on_cancel), this);
    g_signal_connect(accept, "clicked", G_CALLBACK(on_accept), this);
    gtk_box_append(GTK_BOX(buttons), cancel);
    gtk_box_append(GTK_BOX(buttons), accept);

    gtk_box_append(GTK_BOX(box), GTK_WIDGET(grid));
    gtk_box_append(GTK_BOX(box), GTK_WIDGET(warning_));
    gtk_box_append(GTK_BOX(box), buttons);
    gtk_window_set_child(GTK_WINDOW(window_), box);
    gtk_window_set_default_widget(GTK_WINDOW(window_), accept);

    // Last of the connections: selecting the initial destination must not run
    // destination_changed(). The explicit call below sets the first state instead.
    g_signal_connect(destination_, "notify::selected", G_CALLBACK(on_destination_changed), this);
    update_sensitivity();
  }

  std::string destination() const { return selected_text(destination_, device_destinations()); }

  // Puts `file` in the field with its end in view: a long path shows its file name, not only
  // the start of its folders; the whole path is the field's tooltip.
  void show_file(const std::string& file) {
    // Setting the text also emits "changed", so once the dialog is built this hides any warning
    // through on_file_changed(). Position -1 means the end of the text.
    gtk_editable_set_text(GTK_EDITABLE(file_), file.c_str());
    gtk_editable_set_position(GTK_EDITABLE(file_), -1);
    gtk_widget_set_tooltip_text(GTK_WIDGET(file_), file.empty() ? nullptr : file.c_str());
  }

  // What does not apply to the chosen destination is greyed out.
  void update_sensitivity() {
    // "Disco" enables format and file, the page-copy destination only the file, and other
    // destinations neither. Disabling keeps the contents, so choice() still reads them and they
    // are remembered for a later run. The font controls depend on their check box alone.
    std::string chosen = destination();
    bool to_disk = chosen == kDiskDestination;
    bool to_file = to_disk || chosen == kMetaFileDestination;
    gtk_widget_set_sensitive(GTK_WIDGET(format_), to_disk);
    gtk_widget_set_sensitive(GTK_WIDGET(file_), to_file);
    gtk_widget_set_sensitive(browse_, to_file);
    bool font = gtk_check_button_get_active(change_font_);
    gtk_widget_set_sensitive(font_, font);
    gtk_widget_set_sensitive(colour_, font);
  }

  // Reads the widgets without checking anything; accept() does the checks. The font stays empty
  // unless its box is ticked, which is how the answer says that the report's own fonts are kept.
  DeviceChoice choice() const {
    DeviceChoice chosen;
    chosen.destination = destination();
    // The drop-down may be showing the placeholder line, which is not a printer's name.
    chosen.printer = request_.printers.empty() ? request_.current_printer : selected_text(printer_, request_.printers);
    chosen.genprint = selected_text(format_, request_.file_devices);
    chosen.file = gtk_editable_get_text(GTK_EDITABLE(file_));
    chosen.copies = static_cast<int16_t>(gtk_spin_button_get_value_as_int(copies_));
    chosen.landscape = gtk_check_button_get_active(landscape_);
    if (gtk_check_button_get_active(change_font_)) {
      // This returns a new description, which is freed once its values are copied.
      PangoFontDescription* description = gtk_font_chooser_get_font_desc(GTK_FONT_CHOOSER(font_));
      GdkRGBA colour;
      gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(colour_), &colour);
      if (description != nullptr) {
        chosen.font = font_choice(description, colour);
        pango_font_description_free(description);
      }
    }
    return chosen;
  }

  // Each check that fails shows its reason and returns with done_ still false, so the loop in
  // run() goes on and the user can correct the choice.
  void accept() {
    // Takes in a number typed but not yet committed; without it the copies could be read as the
    // value before the edit.
    gtk_spin_button_update(copies_);
    DeviceChoice chosen = choice();
    if ((chosen.destination == kDiskDestination || chosen.destination == kMetaFileDestination) && chosen.file.empty()) {
      refuse("Escriba el nombre del archivo de salida.");
      return;
    }
    // The run keeps the name in 60 characters and never cuts it.
    if (g_utf8_strlen(chosen.file.c_str(), -1) > kMaxFileNameCharacters) {
      refuse("El nombre del archivo tiene más de 60 caracteres; elija uno más corto.");
      return;
    }
    // What would fail only once the form is made (no printer to print on, a file that is the
    // database) is refused now, with the message the run would give.
    if (request_.refusal) {
      // The callback is optional, and an empty result means that the choice is acceptable. `why`
      // lives to the end of this block, long enough for the label to copy its text.
      if (const std::optional<std::string> why = request_.refusal(chosen)) {
        refuse(why->c_str(), chosen.destination == kPrinterDestination ? GTK_WIDGET(destination_) : GTK_WIDGET(file_));
        return;
      }
    }
    // Remembering the choice is a convenience: when the save fails, the message goes to stderr and
    // the answer still stands.
    Status saved = save_device_settings(settings_path_, chosen);
    if (!saved.is_ok()) std::fprintf(stderr, "%s\n", saved.message().c_str());
    answer_ = chosen;
    done_ = true;
  }

  // Shows `why` under the controls and puts the focus on `field` (the file by default).
  void refuse(const char* why, GtkWidget* field = nullptr) {
    gtk_label_set_text(warning_, why);
    gtk_widget_set_visible(GTK_WIDGET(warning_), TRUE);
    gtk_widget_grab_focus(field != nullptr ? field : GTK_WIDGET(file_));
  }

  // For "MetaFile" the file names the base of the page copies: a document's ending (".pdf",
  // ".ps") left from "Disco" goes, as the copies' own ending would.
  void destination_changed() {
    gtk_widget_set_visible(GTK_WIDGET(warning_), FALSE);
    if (destination() == kMetaFileDestination) {
      // Copied because the entry owns the text it returns, and show_file() replaces that text.
      const std::string file = gtk_editable_get_text(GTK_EDITABLE(file_));
      const std::string_view base = runtime::printer::without_document_extension(file);
      // A shorter result means an ending was removed: "informe.pdf" has 11 characters and
      // "informe" 7. Otherwise the field is left untouched, with its cursor where it was.
      if (base.size() != file.size()) show_file(std::string(base));
    }
    update_sensitivity();
  }

  static void on_destination_changed(GObject*, GParamSpec*, gpointer self) {
    static_cast<DeviceDialog*>(self)->destination_changed();
  }
  // Runs for typed text as well as for show_file(), so the tooltip follows the field either way.
  static void on_file_changed(GtkEditable* field, gpointer self) {
    gtk_widget_set_visible(GTK_WIDGET(static_cast<DeviceDialog*>(self)->warning_), FALSE);
    const char* file = gtk_editable_get_text(field);
    gtk_widget_set_tooltip_text(GTK_WIDGET(field), *file == '\0' ? nullptr : file);
  }
  static void on_toggled(GtkCheckButton*, gpointer self) { static_cast<DeviceDialog*>(self)->update_sensitivity(); }
  static void on_accept(GtkButton*, gpointer self) { static_cast<DeviceDialog*>(self)->accept(); }
  static void on_cancel(GtkButton*, gpointer self) { static_cast<DeviceDialog*>(self)->done_ = true; }
  // Returning TRUE stops GTK's default handler, which would destroy the window while run() still
  // needs it.
  static gboolean on_close_request(GtkWindow*, gpointer self) {
    static_cast<DeviceDialog*>(self)->done_ = true;
    return TRUE;  // destroyed by run()
  }

  // GTK's font chooser fills its list of families bit by bit and selects the first family it
  // lists, whatever font it was opened on: once the list is whole, it is put on the font again.
  static void on_font_chooser_opened(GtkButton*, gpointer data) {
    auto* self = static_cast<DeviceDialog*>(data);
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
      auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
      g_object_unref(window);  // the list keeps its own reference
      // Other windows may be open too; the chooser wanted is the one that belongs to this dialog.
      if (!GTK_IS_FONT_CHOOSER(window) || gtk_window_get_transient_for(window) != GTK_WINDOW(self->window_)) continue;
      GtkFilterListModel* families = family_list(list_view_in(GTK_WIDGET(window)));
      if (families != nullptr && gtk_filter_list_model_get_pending(families) > 0) {
        // A pending count above zero means the filter still has families to go through. Tying the
        // connection to the chooser window drops it if the user closes the chooser first.
        g_signal_connect_object(families, "notify::pending", G_CALLBACK(on_families_listed), window, G_CONNECT_DEFAULT);
      }
      // Done at once in either case: it is enough when the list is already whole, and
      // on_families_listed() repeats it when it was not.
      reselect_font(GTK_FONT_CHOOSER(window), GTK_FONT_CHOOSER(self->font_));
    }
  }
  static void on_families_listed(GtkFilterListModel* families, GParamSpec*, gpointer chooser) {
    if (gtk_filter_list_model_get_pending(families) > 0) return;
    // Works once per opening. Left connected, it would run again whenever a search refilters the
    // list and pull the selection away from what the user is looking for.
    g_signal_handlers_disconnect_by_func(families, reinterpret_cast<gpointer>(on_families_listed), chooser);
    // Not while the list tells of its change: the chooser selects once it is done with it.
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, reselect_when_idle, g_object_ref(chooser), g_object_unref);
  }
  // Gets only the chooser, so it reaches the font button through the parent window and the name
  // "fuente" given in build(); the two names must stay equal. A chooser that no longer has a
  // parent is left as it is.
  static gboolean reselect_when_idle(gpointer chooser) {
    GtkWindow* dialog = gtk_window_get_transient_for(GTK_WINDOW(chooser));
    if (GtkWidget* font = dialog != nullptr ? find_named(GTK_WIDGET(dialog), "fuente") : nullptr) {
      reselect_font(GTK_FONT_CHOOSER(chooser), GTK_FONT_CHOOSER(font));
    }
    return G_SOURCE_REMOVE;
  }
  // Selects the button's font in the chooser and scrolls its list to it.
  static void reselect_font(GtkFontChooser* chooser, GtkFontChooser* button) {
    PangoFontDescription* description = gtk_font_chooser_get_font_desc(button);
    if (description == nullptr) return;
    gtk_font_chooser_set_font_desc(chooser, description);
    pango_font_description_free(description);
    // The font is already set at this point. What follows only brings its row into view, so a
    // chooser built differently just misses the scrolling.
    GtkWidget* list = list_view_in(GTK_WIDGET(chooser));
    if (list == nullptr) return;
    GtkSelectionModel* selection = gtk_list_view_get_model(GTK_LIST_VIEW(list));
    if (selection == nullptr || !GTK_IS_SINGLE_SELECTION(selection)) return;
    const guint selected = gtk_single_selection_get_selected(GTK_SINGLE_SELECTION(selection));
    // The action takes the row's position as an unsigned number, hence the "u". An invalid
    // position means that nothing is selected.
    if (selected != GTK_INVALID_LIST_POSITION) gtk_widget_activate_action(list, "list.scroll-to-item", "u", selected);
  }
  // The chooser's list of families (a list view of filtered families); nullptr if not found.
  static GtkWidget* list_view_in(GtkWidget* root) {
    if (GTK_IS_LIST_VIEW(root) && family_list(root) != nullptr) return root;
    for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
      if (GtkWidget* found = list_view_in(child)) return found;
    }
    return nullptr;
  }
  // The model the list's selection filters the families with; nullptr if not found.
  static GtkFilterListModel* family_list(GtkWidget* list) {
    if (list == nullptr) return nullptr;
    GtkSelectionModel* selection = gtk_list_view_get_model(GTK_LIST_VIEW(list));
    if (selection == nullptr || !GTK_IS_SINGLE_SELECTION(selection)) return nullptr;
    GListModel* model = gtk_single_selection_get_model(GTK_SINGLE_SELECTION(selection));
    return model != nullptr && GTK_IS_FILTER_LIST_MODEL(model) ? GTK_FILTER_LIST_MODEL(model) : nullptr;
  }
  // Tests the widget itself before its children, so the outermost match on a branch wins.
  static GtkWidget* find_named(GtkWidget* root, const char* name) {
    if (g_strcmp0(gtk_widget_get_name(root), name) == 0) return root;
    for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
      if (GtkWidget* found = find_named(child, name)) return found;
    }
    return nullptr;
  }

  // Showing the chooser returns at once; the answer arrives later in on_browse_response(). A
  // native chooser is not a widget owned by the window, so the reference created here is kept
  // until that handler releases it.
  static void on_browse(GtkButton*, gpointer data) {
    auto* self = static_cast<DeviceDialog*>(data);
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        "Archivo de salida", GTK_WINDOW(self->window_), GTK_FILE_CHOOSER_ACTION_SAVE, "_Guardar", "_Cancelar");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    // It opens on the file the field names: its folder, when there, and its name to keep or edit.
    const std::string current = gtk_editable_get_text(GTK_EDITABLE(self->file_));
    if (!current.empty()) {
      GFile* file = g_file_new_for_path(current.c_str());  // a relative name is taken from the current folder
      GFile* folder = g_file_get_parent(file);
      // A folder that does not exist is not passed on; the chooser then opens where it would by
      // default, still with the file's name filled in.
      if (folder != nullptr && g_file_query_file_type(folder, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder, nullptr);
      }
      gchar* name = g_file_get_basename(file);
      if (name != nullptr) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name);
      g_free(name);
      if (folder != nullptr) g_object_unref(folder);
      g_object_unref(file);
    }
    g_signal_connect(chooser, "response", G_CALLBACK(on_browse_response), self);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }
  // Runs for every way of closing the chooser, so its reference is released outside the test. A
  // file with no local path gives null, and the field then keeps its text.
  static void on_browse_response(GtkNativeDialog* chooser, int response, gpointer data) {
    auto* self = static_cast<DeviceDialog*>(data);
    if (response == GTK_RESPONSE_ACCEPT) {
      GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
      if (file != nullptr) {
        gchar* path = g_file_get_path(file);
        if (path != nullptr) self->show_file(path);
        g_free(path);
        g_object_unref(file);
      }
    }
    g_object_unref(chooser);
  }

  // Borrowed, not copied: the request must outlive the dialog, because its lists and its refusal
  // callback are used until the answer is read.
  const DeviceDialogRequest& request_;
  std::string settings_path_;
  // The widgets below belong to this window and go with it, so these pointers are not freed one by
  // one.
  GtkWidget* window_ = nullptr;
  GtkDropDown* destination_ = nullptr;
  GtkDropDown* printer_ = nullptr;
  GtkDropDown* format_ = nullptr;
  GtkEntry* file_ = nullptr;
  GtkWidget* browse_ = nullptr;
  GtkSpinButton* copies_ = nullptr;
  GtkCheckButton* landscape_ = nullptr;
  GtkCheckButton* change_font_ = nullptr;
  GtkWidget* font_ = nullptr;
  GtkWidget* colour_ = nullptr;
  GtkLabel* warning_ = nullptr;
  // The condition the loop in run() waits on; accepting, cancelling and closing all set it.
  bool done_ = false;
  std::optional<DeviceChoice> answer_;
};

}  // namespace

// Blocks the caller until the dialog is over, though GTK events are still handled meanwhile. The
// dialog object is local, so the borrowed request need only last for this call.
std::optional<DeviceChoice> run_device_dialog(const DeviceDialogRequest& request,
                                              const std::string& settings_path) {
  DeviceDialog dialog(request, settings_path);
  return dialog.run();
}

}  // namespace runtime::window::gtk
