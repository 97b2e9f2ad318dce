/*
 * Shows a text with a warning icon and a close button in a window that is not modal, and returns
 * while that window is still open. No pointer to it is kept here: GTK holds the window until the
 * button or its title bar closes it. After show_notice returns, it repaints and answers clicks
 * only while something runs the main context.
 */
#include "runtime/window/gtk_notice.h"

#include <gtk/gtk.h>

#include <string>

#include "runtime/window/gtk_session.h"

namespace runtime::window::gtk {

namespace {

void on_close(GtkButton*, gpointer window) { gtk_window_destroy(GTK_WINDOW(window)); }

}  // namespace

void show_notice(std::string_view text) {
  GtkWidget* window = gtk_window_new();
  gtk_widget_set_name(window, "voska-notice");
  gtk_window_set_title(GTK_WINDOW(window), "Aviso");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_margin_start(box, 18);
  gtk_widget_set_margin_end(box, 18);
  gtk_widget_set_margin_top(box, 18);
  gtk_widget_set_margin_bottom(box, 12);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-warning-symbolic");
  gtk_image_set_pixel_size(GTK_IMAGE(icon), 32);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  GtkWidget* label = gtk_label_new(std::string(text).c_str());
  gtk_widget_set_name(label, "texto");
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  int characters = static_cast<int>(g_utf8_strlen(std::string(text).c_str(), -1));
  // A 25-character notice asks for 25 columns; a 200-character one asks for 40 and wraps.
  gtk_label_set_width_chars(GTK_LABEL(label), characters < 40 ? characters : 40);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_box_append(GTK_BOX(row), icon);
  gtk_box_append(GTK_BOX(row), label);
  // The underscore makes C the mnemonic, so Alt+C presses the button.
  GtkWidget* close = gtk_button_new_with_mnemonic("_Cerrar");
  gtk_widget_set_name(close, "cerrar");
  gtk_widget_set_halign(close, GTK_ALIGN_END);
  g_signal_connect(close, "clicked", G_CALLBACK(on_close), window);
  gtk_box_append(GTK_BOX(box), row);
  gtk_box_append(GTK_BOX(box), close);
  gtk_window_set_child(GTK_WINDOW(window), box);

  gtk_window_present(GTK_WINDOW(window));
  // Presenting only requests the window; handling the ready events lets it start to appear before
  // the caller resumes its work.
  process_pending_events();
}

}  // namespace runtime::window::gtk
