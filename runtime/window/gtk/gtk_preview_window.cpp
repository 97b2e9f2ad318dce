/*
 * Shows a report's pages in a modal GTK window and holds the caller until the user prints or
 * closes. The constructor picks the starting page and zoom and builds the widgets; run() then
 * iterates the main context until finish() sets done_. Buttons and keys lead to the same few
 * methods, which change page_, fit_ and zoom_percent_, and update() carries that state to the
 * labels, the buttons and the size of the sheet. Painting comes later, from the queued redraw:
 * draw() derives its scale from the same state and takes the rendered page from a cache of one
 * image.
 */
#include "runtime/window/gtk/gtk_preview_window.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "runtime/window/gtk/gtk_session.h"
#include "runtime/window/page_image.h"

namespace runtime::window::gtk {

namespace {

constexpr double kScreenPixelsPerInch = 96.0;  // 100 %
constexpr int kMargin = 16;                    // grey around the paper
// Must stay in ascending order: zoom_by() searches it by bisection, and its first and last entries
// are also the limits for a zoom given in the options.
constexpr std::array<int, 9> kZoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};

// kPage and kWidth derive the scale from the current size of the sheet, so it follows the window;
// kNone takes it from zoom_percent_.
enum class Fit { kPage, kWidth, kNone };

// The signal handlers and the draw function hold a plain pointer to this object, so it must stay
// at one address until run() has destroyed the window.
class PreviewWindow {
 public:
  PreviewWindow(const PageRenderer& pages, const std::vector<std::string>& page_files,
                const PreviewOptions& options)
      : pages_(pages), files_(page_files), options_(options) {
    if (!files_.empty()) {
      // first_page counts from 1 and page_ from 0: with 3 files, 7 is clamped to 3 and gives index
      // 2, and 0 gives index 0. The empty case is kept out because clamp needs an upper bound no
      // lower than 1.
      page_ = static_cast<size_t>(std::clamp<int32_t>(options.first_page, 1, static_cast<int32_t>(files_.size())) - 1);
    }
    // Zero or a negative zoom leaves the whole-page fit in force; 10 becomes 25 and 1000 becomes
    // 400.
    if (options.zoom > 0) {
      fit_ = Fit::kNone;
      zoom_percent_ = std::clamp<int>(options.zoom, kZoomSteps.front(), kZoomSteps.back());
    }
    // Comes last because it ends in update(), which reads the page and the zoom chosen above.
    build();
  }

  ~PreviewWindow() {
    // A pending idle call would otherwise run with a pointer to an object that no longer exists.
    if (zoom_label_idle_ != 0) g_source_remove(zoom_label_idle_);
    if (cached_ != nullptr) cairo_surface_destroy(cached_);
  }

  bool run() {
    if (options_.maximize) gtk_window_maximize(GTK_WINDOW(window_));
    show_centred(GTK_WINDOW(window_));
    // Also returns when the display is lost or a signal asks the run to end; print_ is then still
    // false unless the user had already chosen to print.
    iterate_until(done_);
    if (!display_lost()) gtk_window_destroy(GTK_WINDOW(window_));
    return print_;
  }

 private:
  // Uses `label` when there is one and `icon` otherwise; an underscore in the label marks its Alt
  // key. `clicked` must take (GtkButton*, gpointer), as it receives this object as its data.
  GtkWidget* tool_button(GtkWidget* bar, const char* icon, const char* label, const char* tip,
                         const char* name, GCallback clicked) {
    GtkWidget* button;
    if (label != nullptr) {
      button = gtk_button_new_with_mnemonic(label);
    } else {
      button = gtk_button_new_from_icon_name(icon);
    }
    gtk_widget_set_tooltip_text(button, tip);
    gtk_widget_set_name(button, name);
    g_signal_connect(button, "clicked", clicked, this);
    gtk_box_append(GTK_BOX(bar), button);
    return button;
  }

  void build() {
    window_ = gtk_window_new();
    gtk_widget_set_name(window_, "voska-preview");
    gtk_window_set_title(GTK_WINDOW(window_), "Vista previa");
    gtk_window_set_default_size(GTK_WINDOW(window_), 860, 980);
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
    g_signal_connect(window_, "close-request", G_CALLBACK(on_close_request), this);

    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_margin_start(bar, 6);
    gtk_widget_set_margin_end(bar, 6);
    gtk_widget_set_margin_top(bar, 6);
    gtk_widget_set_margin_bottom(bar, 6);
    first_ = tool_button(bar, "go-first-symbolic", nullptr, "Primera página (Inicio)", "primera", G_CALLBACK(on_first));
    previous_ = tool_button(bar, "go-previous-symbolic", nullptr, "Página anterior (Re Pág)", "anterior", G_CALLBACK(on_previous));
    page_label_ = GTK_LABEL(gtk_label_new(""));
    gtk_widget_set_name(GTK_WIDGET(page_label_), "pagina");
    // Nine characters hold "100 / 100", so the buttons to the right keep their place as the page
    // number grows up to there.
    gtk_label_set_width_chars(page_label_, 9);
    gtk_box_append(GTK_BOX(bar), GTK_WIDGET(page_label_));
    next_ = tool_button(bar, "go-next-symbolic", nullptr, "Página siguiente (Av Pág)", "siguiente", G_CALLBACK(on_next));
    last_ = tool_button(bar, "go-last-symbolic", nullptr, "Última página (Fin)", "ultima", G_CALLBACK(on_last));

    zoom_box_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_margin_start(zoom_box_, 18);
    tool_button(zoom_box_, "zoom-out-symbolic", nullptr, "Alejar (-)", "alejar", G_CALLBACK(on_zoom_out));
    zoom_label_ = GTK_LABEL(gtk_label_new(""));
    gtk_widget_set_name(GTK_WIDGET(zoom_label_), "zoom");
    gtk_label_set_width_chars(zoom_label_, 6);
    gtk_box_append(GTK_BOX(zoom_box_), GTK_WIDGET(zoom_label_));
    tool_button(zoom_box_, "zoom-in-symbolic", nullptr, "Acercar (+)", "acercar", G_CALLBACK(on_zoom_in));
    tool_button(zoom_box_, nullptr, "Página _completa", "Ver la página completa (0)", "pagina-completa", G_CALLBACK(on_fit_page));
    tool_button(zoom_box_, nullptr, "_Ancho de página", "Ajustar al ancho de la ventana (W)", "ancho-pagina", G_CALLBACK(on_fit_width));
    gtk_box_append(GTK_BOX(bar), zoom_box_);
    // Hiding the buttons does not stop the zoom keys, so zoom_by() and fit() test the same option
    // themselves.
    gtk_widget_set_visible(zoom_box_, options_.zoom_controls);

    // Takes the spare width of the bar and so pushes the two buttons after it to the right edge.
    GtkWidget* spacer = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_hexpand(spacer, TRUE);
    gtk_box_append(GTK_BOX(bar), spacer);
    print_button_ = tool_button(bar, nullptr, "_Imprimir", "Imprimir el informe (Ctrl+P)", "imprimir", G_CALLBACK(on_print));
    gtk_widget_add_css_class(print_button_, "suggested-action");
    // Set only here; update() leaves this button alone, and key() makes the same test for Ctrl+P.
    gtk_widget_set_sensitive(print_button_, !files_.empty());
    tool_button(bar, nullptr, "C_errar", "Cerrar sin imprimir (Esc)", "cerrar", G_CALLBACK(on_close));

    sheet_ = gtk_drawing_area_new();
    gtk_widget_set_name(sheet_, "hoja");
    gtk_widget_set_focusable(sheet_, TRUE);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(sheet_), on_draw, this, nullptr);
    g_signal_connect(sheet_, "resize", G_CALLBACK(on_resize), this);
    scroller_ = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller_), sheet_);
    gtk_widget_set_vexpand(scroller_, TRUE);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(box), bar);
    gtk_box_append(GTK_BOX(box), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL));
    gtk_box_append(GTK_BOX(box), scroller_);
    gtk_window_set_child(GTK_WINDOW(window_), box);

    // Captured before the scrolled window takes the arrows and page keys for scrolling.
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key), this);
    gtk_widget_add_controller(window_, keys);

    // Nothing has been laid out yet, so in the fit modes this uses placeholders (100 %, a height
    // of 1) until on_resize() brings real sizes.
    update();
  }

  // With no files it gives a default PageSize instead of indexing the empty list.
  PageSize page_size() const { return files_.empty() ? PageSize{} : pages_.size_of(files_[page_]); }

  // Pixels per inch for a sheet of `width` x `height` pixels.
  double pixels_per_inch(int width, int height) const {
    PageSize size = page_size();
    // The margin is taken off both sides. For 8.5 x 11 inch paper on a sheet of 882 x 1000 pixels,
    // `across` is 850 / 8.5 = 100 and `down` is 968 / 11 = 88, so kPage gives 88 and kWidth 100.
    double across = (width - 2.0 * kMargin) / size.width_inches;
    double down = (height - 2.0 * kMargin) / size.height_inches;
    switch (fit_) {
      // The floor of 8 keeps the scale positive when the sheet is narrower or lower than its two
      // margins, which makes the quotient negative.
      case Fit::kPage: return std::max(8.0, std::min(across, down));
      case Fit::kWidth: return std::max(8.0, across);
      case Fit::kNone: break;
    }
    // Independent of the sheet's size: 150 % gives 96 * 150 / 100 = 144.
    return kScreenPixelsPerInch * zoom_percent_ / 100.0;
  }

  int shown_percent() const {
    int width = gtk_widget_get_width(sheet_);
    int height = gtk_widget_get_height(sheet_);
    // A fit has no meaning before the sheet has a size, so 100 stands in until then. Afterwards a
    // fitted 88 pixels per inch shows as 92 %.
    if (fit_ != Fit::kNone && (width <= 0 || height <= 0)) return 100;
    return static_cast<int>(std::lround(pixels_per_inch(width, height) * 100.0 / kScreenPixelsPerInch));
  }

  // Brings the controls and the sheet's size in line with the page and the zoom.
  void update() {
    size_t total = files_.size();
    std::string position = total == 0 ? "0 / 0" : std::to_string(page_ + 1) + " / " + std::to_string(total);
    gtk_label_set_text(page_label_, position.c_str());
    gtk_widget_set_sensitive(first_, page_ > 0);
    gtk_widget_set_sensitive(previous_, page_ > 0);
    gtk_widget_set_sensitive(next_, page_ + 1 < total);
    gtk_widget_set_sensitive(last_, page_ + 1 < total);

    PageSize size = page_size();
    if (fit_ == Fit::kNone) {
      // A fixed zoom ignores the sheet's size, so zeros will do here.
      double ppi = pixels_per_inch(0, 0);
      // The sheet asks for the paper plus both margins, 8.5 inches at 100 % being 816 + 32 = 848
      // pixels, and the scrolled window scrolls whatever does not fit.
      gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(sheet_), static_cast<int>(size.width_inches * ppi) + 2 * kMargin);
      gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(sheet_), static_cast<int>(size.height_inches * ppi) + 2 * kMargin);
    } else {
      // Asking for a single pixel lets the sheet shrink to the visible area, so a fit is measured
      // against the window and not against the size left by an earlier zoom. Fitting the width
      // still needs a real height, or there would be nothing to scroll.
      gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(sheet_), 1);
      gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(sheet_), fit_ == Fit::kWidth ? fit_width_height() : 1);
    }
    std::string zoom = std::to_string(shown_percent()) + " %";
    gtk_label_set_text(zoom_label_, zoom.c_str());
    // Turning to a page of the same size resizes nothing, so the redraw has to be asked for.
    gtk_widget_queue_draw(sheet_);
  }

  // Gives the height that goes with the scroller's width: 882 pixels for 8.5 x 11 inches make 100
  // per inch, hence 1100 + 32 = 1132. Until the scroller has a width the answer is 1, and
  // on_resize() asks again later.
  int fit_width_height() const {
    int width = gtk_widget_get_width(scroller_);
    if (width <= 0) return 1;
    PageSize size = page_size();
    double ppi = std::max(8.0, (width - 2.0 * kMargin) / size.width_inches);
    return static_cast<int>(size.height_inches * ppi) + 2 * kMargin;
  }

  // Clamps at the last page, so callers may pass page_ + 1 freely. Going back they must test for 0
  // first: page_ is unsigned, and 0 - 1 would wrap round and land on the last page.
  void go_to(size_t page) {
    if (files_.empty()) return;
    page_ = std::min(page, files_.size() - 1);
    update();
  }

  // Moves to the nearest step strictly above or below the percentage on display, which after a fit
  // may lie between two steps: from 92, in gives 100 and out gives 75. Beyond either end of the
  // table it settles on the end step.
  void zoom_by(int direction) {
    if (!options_.zoom_controls) return;
    int current = shown_percent();
    int chosen = current;
    if (direction > 0) {
      auto step = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), current);
      chosen = step == kZoomSteps.end() ? kZoomSteps.back() : *step;
    } else {
      auto step = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), current);
      chosen = step == kZoomSteps.begin() ? kZoomSteps.front() : *(step - 1);
    }
    // Changed only after shown_percent() has been read, because that value depends on the fit in
    // force.
    fit_ = Fit::kNone;
    zoom_percent_ = chosen;
    update();
  }

  void fit(Fit how) {
    if (!options_.zoom_controls) return;
    fit_ = how;
    update();
  }

  // Only records the answer. The loop in run() notices done_ once the current handler has
  // returned, so no widget is destroyed while its own signal is being emitted.
  void finish(bool print) {
    print_ = print;
    done_ = true;
  }

  // The page as an image at `ppi`, kept while the page and the zoom stay.
  cairo_surface_t* page_image(double ppi) {
    // Hundredths of a pixel per inch as a whole number (88.0 becomes 8800), so rounding noise in
    // the scale does not cause a new rendering.
    long key = std::lround(ppi * 100);
    // A failure is remembered like an image: the page is not rendered again on each redraw, only
    // once the page or the scale changes.
    if ((cached_ != nullptr || !cached_error_.empty()) && cached_page_ == page_ && cached_key_ == key) {
      return cached_;
    }
    if (cached_ != nullptr) cairo_surface_destroy(cached_);
    cached_ = nullptr;
    cached_error_.clear();
    Result<cairo_surface_t*> image = render_page(pages_, files_[page_], ppi);
    if (image.is_ok()) {
      cached_ = *image;
    } else {
      cached_error_ = image.message();
    }
    cached_page_ = page_;
    cached_key_ = key;
    // The cache keeps ownership: the caller must not destroy the surface, and it lasts only until
    // the next call with another page or scale.
    return cached_;
  }

  void draw(cairo_t* cr, int width, int height) {
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    cairo_paint(cr);
    if (files_.empty()) {
      draw_text(cr, kMargin, kMargin, width - 2 * kMargin, "No hay páginas que mostrar.", 1.0);
      return;
    }
    double ppi = pixels_per_inch(width, height);
    PageSize size = page_size();
    double paper_width = std::round(size.width_inches * ppi);
    double paper_height = std::round(size.height_inches * ppi);
    // Centres the paper but never closer to the edge than the margin: 850 pixels of paper in 1000
    // start at 75, and in 700 at 16, the rest being reached by scrolling.
    double x = std::max<double>(kMargin, std::round((width - paper_width) / 2));
    double y = std::max<double>(kMargin, std::round((height - paper_height) / 2));
    // The shadow goes first, so that the page covers all of it but a strip of 3 pixels at the
    // right and bottom.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_rectangle(cr, x + 3, y + 3, paper_width, paper_height);
    cairo_fill(cr);
    cairo_surface_t* image = page_image(ppi);
    if (image != nullptr) {
      cairo_set_source_surface(cr, image, x, y);
      cairo_paint(cr);
    } else {
      // Without an image, a blank sheet of the same size carries the error text, set in by 24
      // pixels on each side.
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, x, y, paper_width, paper_height);
      cairo_fill(cr);
      std::string text = "No se pudo mostrar la página " + std::to_string(page_ + 1) + ": " + cached_error_;
      draw_text(cr, x + 24, y + 24, paper_width - 48, text, 0.0);
    }
  }

  static void draw_text(cairo_t* cr, double x, double y, double width, const std::string& text, double grey) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoFontDescription* font = pango_font_description_from_string("Sans 11");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // Pango counts in units of 1 / PANGO_SCALE and takes a negative width as "do not wrap"; the
    // minimum of 10 keeps a very narrow window from producing one.
    pango_layout_set_width(layout, static_cast<int>(std::max(width, 10.0) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }

  // Returns true when the key was used, which ends its way to the focused widget; false lets it
  // travel on.
  bool key(guint keyval, GdkModifierType state) {
    bool control = (state & GDK_CONTROL_MASK) != 0;
    switch (keyval) {
      case GDK_KEY_Page_Down: case GDK_KEY_Right: case GDK_KEY_KP_Page_Down:
        go_to(page_ + 1);
        return true;
      case GDK_KEY_Page_Up: case GDK_KEY_Left: case GDK_KEY_KP_Page_Up:
        go_to(page_ == 0 ? 0 : page_ - 1);
        return true;
      case GDK_KEY_Home: case GDK_KEY_KP_Home:
        go_to(0);
        return true;
      case GDK_KEY_End: case GDK_KEY_KP_End:
        go_to(files_.empty() ? 0 : files_.size() - 1);
        return true;
      case GDK_KEY_plus: case GDK_KEY_KP_Add: case GDK_KEY_equal:
        zoom_by(1);
        return true;
      case GDK_KEY_minus: case GDK_KEY_KP_Subtract:
        zoom_by(-1);
        return true;
      case GDK_KEY_0: case GDK_KEY_KP_0:
        fit(Fit::kPage);
        return true;
      case GDK_KEY_w: case GDK_KEY_W:
        fit(Fit::kWidth);
        return true;
      case GDK_KEY_Escape:
        finish(false);
        return true;
      case GDK_KEY_p: case GDK_KEY_P:
        // A plain P, or Ctrl+P with no pages, is passed on.
        if (control && !files_.empty()) {
          finish(true);
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  static PreviewWindow* self(gpointer data) { return static_cast<PreviewWindow*>(data); }
  static void on_first(GtkButton*, gpointer data) { self(data)->go_to(0); }
  static void on_previous(GtkButton*, gpointer data) { auto* s = self(data); s->go_to(s->page_ == 0 ? 0 : s->page_ - 1); }
  static void on_next(GtkButton*, gpointer data) { auto* s = self(data); s->go_to(s->page_ + 1); }
  static void on_last(GtkButton*, gpointer data) { auto* s = self(data); s->go_to(s->files_.empty() ? 0 : s->files_.size() - 1); }
  static void on_zoom_in(GtkButton*, gpointer data) { self(data)->zoom_by(1); }
  static void on_zoom_out(GtkButton*, gpointer data) { self(data)->zoom_by(-1); }
  static void on_fit_page(GtkButton*, gpointer data) { self(data)->fit(Fit::kPage); }
  static void on_fit_width(GtkButton*, gpointer data) { self(data)->fit(Fit::kWidth); }
  static void on_print(GtkButton*, gpointer data) { self(data)->finish(true); }
  static void on_close(GtkButton*, gpointer data) { self(data)->finish(false); }
  static gboolean on_close_request(GtkWindow*, gpointer data) {
    self(data)->finish(false);
    return TRUE;  // destroyed by run()
  }
  static void on_draw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data) {
    self(data)->draw(cr, width, height);
  }
  static void on_resize(GtkDrawingArea*, int, int, gpointer data) {
    auto* s = self(data);
    // Only this fit makes the requested height depend on the width; the whole-page fit reads the
    // new size when it draws.
    if (s->fit_ == Fit::kWidth) {
      gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(s->sheet_), s->fit_width_height());
    }
    // Not while the window is being laid out: a new label text would lay it out again.
    if (s->zoom_label_idle_ == 0) s->zoom_label_idle_ = g_idle_add(on_update_zoom_label, s);
  }
  static gboolean on_update_zoom_label(gpointer data) {
    auto* s = self(data);
    // Cleared because the source ends with this call: a stale id would block further updates from
    // on_resize() and make the destructor remove a source that is gone.
    s->zoom_label_idle_ = 0;
    std::string zoom = std::to_string(s->shown_percent()) + " %";
    gtk_label_set_text(s->zoom_label_, zoom.c_str());
    return G_SOURCE_REMOVE;
  }
  static gboolean on_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer data) {
    return self(data)->key(keyval, state) ? TRUE : FALSE;
  }

  // Both references belong to the caller and must outlive this object; the options are copied.
  const PageRenderer& pages_;
  const std::vector<std::string>& files_;
  PreviewOptions options_;
  size_t page_ = 0;
  Fit fit_ = Fit::kPage;
  int zoom_percent_ = 100;

  GtkWidget* window_ = nullptr;
  GtkWidget* first_ = nullptr;
  GtkWidget* previous_ = nullptr;
  GtkWidget* next_ = nullptr;
  GtkWidget* last_ = nullptr;
  GtkWidget* zoom_box_ = nullptr;
  GtkWidget* print_button_ = nullptr;
  GtkWidget* sheet_ = nullptr;
  GtkWidget* scroller_ = nullptr;
  GtkLabel* page_label_ = nullptr;
  GtkLabel* zoom_label_ = nullptr;

  // Owned here. Null together with a text in cached_error_ means that the last rendering failed.
  cairo_surface_t* cached_ = nullptr;
  std::string cached_error_;
  size_t cached_page_ = 0;
  long cached_key_ = -1;

  guint zoom_label_idle_ = 0;
  bool done_ = false;
  bool print_ = false;
};

}  // namespace

// The object stays on this stack frame for the whole nested loop, which keeps the handlers'
// pointer to it valid.
bool run_preview_window(const PageRenderer& pages, const std::vector<std::string>& page_files,
                        const PreviewOptions& options) {
  PreviewWindow window(pages, page_files, options);
  return window.run();
}

}  // namespace runtime::window::gtk
