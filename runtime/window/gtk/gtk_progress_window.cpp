/*
 * Builds a GTK 4 window from a WindowLayout and keeps it current for a run that calls it instead
 * of living in an event loop. The constructor turns each control into a widget at a fixed place
 * and keeps hold of the bar and of the labels by name. Setters for title and text write to the
 * widgets directly, while the percentage waits for redisplay, which also handles events and so
 * lets a cancel click reach its flag. Once the display is lost, the public methods that touch
 * widgets return early.
 */
#include "runtime/window/gtk/gtk_progress_window.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <string>

#include "runtime/window/gtk/dialog_units.h"
#include "runtime/window/gtk/gtk_session.h"

namespace runtime::window::gtk {

namespace {

// TRUE stops GTK's default handling, which would destroy the window while the run still updates
// it.
gboolean refuse_close(GtkWindow*, gpointer) { return TRUE; }

class GtkProgressWindow final : public ProgressWindow {
 public:
  explicit GtkProgressWindow(const WindowLayout& layout) {
    window_ = GTK_WINDOW(gtk_window_new());
    // GTK holds its own reference to a toplevel. This second one keeps window_ valid until the
    // destructor, where gtk_window_destroy drops GTK's and the unref drops ours.
    g_object_ref_sink(window_);
    gtk_widget_set_name(GTK_WIDGET(window_), "voska-progress");
    gtk_window_set_title(window_, layout.title.c_str());
    gtk_window_set_resizable(window_, FALSE);
    g_signal_connect(window_, "close-request", G_CALLBACK(refuse_close), nullptr);

    // The conversion depends on the window's font, so the window must exist first. With characters
    // averaging 8 pixels wide, 40 units across make 80 pixels.
    DialogUnits units = dialog_units_of(GTK_WIDGET(window_));
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, units.x(layout.width), units.y(layout.height));
    for (const ControlLayout& control : layout.controls) {
      GtkWidget* widget = make_control(control);
      gtk_widget_set_name(widget, control.name.c_str());
      gtk_widget_set_size_request(widget, units.x(control.width), units.y(control.height));
      gtk_fixed_put(GTK_FIXED(fixed), widget, units.x(control.x), units.y(control.y));
    }
    gtk_window_set_child(window_, fixed);
    add_css(units.y(12));
  }

  ~GtkProgressWindow() override {
    if (display_lost()) return;  // freeing it would talk to a display that is gone
    gtk_window_destroy(window_);
    g_object_unref(window_);
  }

  void open() override {
    // A visible window is left alone, since show_centred could move it back from where the user
    // dragged it.
    if (display_lost() || gtk_widget_get_visible(GTK_WIDGET(window_))) return;
    show_centred(window_);
  }
  void close() override {
    if (display_lost()) return;
    gtk_widget_set_visible(GTK_WIDGET(window_), FALSE);
  }
  void set_title(std::string_view title) override {
    if (display_lost()) return;
    gtk_window_set_title(window_, std::string(title).c_str());
  }
  void set_text(std::string_view control_name, std::string_view text) override {
    // Only text controls are in the map, so the name of a bar or a button is ignored like an
    // unknown one.
    auto found = labels_.find(std::string(control_name));
    if (found == labels_.end() || display_lost()) return;
    gtk_label_set_text(found->second, std::string(text).c_str());
  }
  // 130 is kept as 100 and -5 as 0.
  void set_percent(int percent) override { percent_ = std::clamp(percent, 0, 100); }
  void redisplay() override {
    if (display_lost()) return;
    // GTK takes a fraction, so 50 becomes 0.5. bar_ stays null when the layout has no progress
    // control.
    if (bar_ != nullptr) gtk_progress_bar_set_fraction(bar_, percent_ / 100.0);
    process_pending_events();
  }
  // Nothing resets the flag, so a press still counts after the window is closed and reopened.
  bool cancel_requested() const override { return cancel_requested_; }

 private:
  GtkWidget* make_control(const ControlLayout& control) {
    switch (control.kind) {
      case ControlLayout::kProgress: {
        GtkWidget* bar = gtk_progress_bar_new();
        gtk_widget_add_css_class(bar, "voska-thermometer");
        bar_ = GTK_PROGRESS_BAR(bar);
        return bar;
      }
      case ControlLayout::kText: {
        GtkWidget* label = gtk_label_new(control.text.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), control.centred ? 0.5f : 0.0f);
        gtk_label_set_justify(GTK_LABEL(label), control.centred ? GTK_JUSTIFY_CENTER : GTK_JUSTIFY_LEFT);
        // A size request is only a minimum: without ellipsizing, a long text would widen the label
        // past its place in the layout.
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
        labels_[control.name] = GTK_LABEL(label);
        return label;
      }
      case ControlLayout::kButton: {
        // The run asks after a press at its next step and ends there as cancelled; the button
        // greys out, so that the user sees the press was taken.
        GtkWidget* button = gtk_button_new_with_label(control.text.c_str());
        g_signal_connect(button, "clicked", G_CALLBACK(on_cancel), this);
        return button;
      }
    }
    return gtk_label_new("");
  }

  static void on_cancel(GtkButton* button, gpointer self) {
    static_cast<GtkProgressWindow*>(self)->cancel_requested_ = true;
    gtk_widget_set_sensitive(GTK_WIDGET(button), FALSE);
  }

  // The bar fills the height its layout gives it, as a thermometer does.
  void add_css(int bar_height) {
    // The style applies to the whole display, so one provider serves later windows too, with the
    // bar height computed for the first.
    static bool added = false;
    if (added) return;
    added = true;
    std::string css =
        "progressbar.voska-thermometer > trough, progressbar.voska-thermometer > trough > progress"
        " { min-height: " + std::to_string(bar_height) + "px; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1);
    gtk_style_context_add_provider_for_display(gtk_widget_get_display(GTK_WIDGET(window_)),
                                               GTK_STYLE_PROVIDER(provider),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The display keeps its own reference to the provider.
    g_object_unref(provider);
  }

  GtkWindow* window_ = nullptr;
  GtkProgressBar* bar_ = nullptr;
  std::map<std::string, GtkLabel*> labels_;
  int percent_ = 0;
  bool cancel_requested_ = false;
};

}  // namespace

std::unique_ptr<ProgressWindow> make_progress_window(const WindowLayout& layout) {
  return std::make_unique<GtkProgressWindow>(layout);
}

}  // namespace runtime::window::gtk
