/*
 * Builds a modal window around the text and icon and iterates the main loop until that window is
 * destroyed. The button and the window's own close control both end in the "destroy" signal, which
 * sets the flag the loop waits for.
 */
#include "runtime/window/gtk/gtk_message_box.h"

#include <gtk/gtk.h>

#include <string>

#include "runtime/window/gtk/gtk_session.h"
#include "runtime/window/gtk/gtk_text_with_icon.h"

namespace runtime::window::gtk {

namespace {

// Asks for a close instead of destroying directly; with no "close-request" handler connected,
// GTK's default then destroys the window.
void on_accept(GtkButton*, gpointer window) { gtk_window_close(GTK_WINDOW(window)); }

void on_destroy(GtkWidget*, gpointer done) { *static_cast<bool*>(done) = true; }

}  // namespace

void run_message_box(std::string_view text) {
  GtkWidget* window = gtk_window_new();
  gtk_widget_set_name(window, "voska-message-box");
  gtk_window_set_title(GTK_WINDOW(window), "");
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

  GtkWidget* box = text_with_icon(text, "dialog-question-symbolic", 48, 18);

  GtkWidget* accept = gtk_button_new_with_label("Aceptar");
  gtk_widget_set_name(accept, "aceptar");
  gtk_widget_set_halign(accept, GTK_ALIGN_END);
  gtk_widget_set_size_request(accept, 96, -1);
  g_signal_connect(accept, "clicked", G_CALLBACK(on_accept), window);

  gtk_box_append(GTK_BOX(box), accept);
  gtk_window_set_child(GTK_WINDOW(window), box);
  gtk_window_set_default_widget(GTK_WINDOW(window), accept);

  bool done = false;
  // The handler writes to a local of this function, so the wait below must keep that local alive.
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &done);
  show_centred(GTK_WINDOW(window));
  gtk_widget_grab_focus(accept);
  iterate_until(done);
}

}  // namespace runtime::window::gtk
