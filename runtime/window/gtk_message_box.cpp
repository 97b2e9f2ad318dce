/*
 * Shows a text with an icon and one button in a modal window, and holds the caller in a nested
 * event loop until that window is destroyed. The button only asks the window to close; the
 * destruction that follows sets a flag local to run_message_box, and the flag ends the loop.
 * Closing the window from its title bar takes the same path.
 */
#include "runtime/window/gtk_message_box.h"

#include <gtk/gtk.h>

#include <string>

#include "runtime/window/gtk_session.h"

namespace runtime::window::gtk {

namespace {

// Sends a close request, whose default handling destroys the window and so reaches on_destroy.
void on_accept(GtkButton*, gpointer window) { gtk_window_close(GTK_WINDOW(window)); }

void on_destroy(GtkWidget*, gpointer done) { *static_cast<bool*>(done) = true; }

}  // namespace

void run_message_box(std::string_view text) {
  GtkWidget* window = gtk_window_new();
  gtk_widget_set_name(window, "voska-message-box");
  gtk_window_set_title(GTK_WINDOW(window), "");
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 18);
  gtk_widget_set_margin_start(box, 18);
  gtk_widget_set_margin_end(box, 18);
  gtk_widget_set_margin_top(box, 18);
  gtk_widget_set_margin_bottom(box, 12);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-question-symbolic");
  gtk_image_set_pixel_size(GTK_IMAGE(icon), 48);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  // The temporary string adds the terminator a string_view may lack; the label keeps its own copy
  // of the text.
  GtkWidget* label = gtk_label_new(std::string(text).c_str());
  gtk_widget_set_name(label, "texto");
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  // Short messages on one line, long ones wrapped at 60 characters.
  int characters = static_cast<int>(g_utf8_strlen(std::string(text).c_str(), -1));
  gtk_label_set_width_chars(GTK_LABEL(label), characters < 40 ? characters : 40);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_selectable(GTK_LABEL(label), FALSE);
  gtk_box_append(GTK_BOX(row), icon);
  gtk_box_append(GTK_BOX(row), label);

  GtkWidget* accept = gtk_button_new_with_label("Aceptar");
  gtk_widget_set_name(accept, "aceptar");
  gtk_widget_set_halign(accept, GTK_ALIGN_END);
  gtk_widget_set_size_request(accept, 96, -1);
  g_signal_connect(accept, "clicked", G_CALLBACK(on_accept), window);

  gtk_box_append(GTK_BOX(box), row);
  gtk_box_append(GTK_BOX(box), accept);
  gtk_window_set_child(GTK_WINDOW(window), box);
  // Enter then activates the button.
  gtk_window_set_default_widget(GTK_WINDOW(window), accept);

  // Connected before show_centred, which already processes events: a destruction missed there
  // would leave the flag false and the loop waiting.
  bool done = false;
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &done);
  show_centred(GTK_WINDOW(window));
  gtk_widget_grab_focus(accept);
  iterate_until(done);
}

}  // namespace runtime::window::gtk
