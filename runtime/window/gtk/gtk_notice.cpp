/*
 * Shows a non-modal warning window and returns without waiting for an answer. No state is kept
 * here: GTK holds the window, and the button's handler destroys it.
 */
#include "runtime/window/gtk/gtk_notice.h"

#include <gtk/gtk.h>

#include <string>

#include "runtime/window/gtk/gtk_session.h"
#include "runtime/window/gtk/gtk_text_with_icon.h"

namespace runtime::window::gtk {

namespace {

void on_close(GtkButton*, gpointer window) { gtk_window_destroy(GTK_WINDOW(window)); }

}  // namespace

void show_notice(std::string_view text) {
  GtkWidget* window = gtk_window_new();
  gtk_widget_set_name(window, "voska-notice");
  gtk_window_set_title(GTK_WINDOW(window), "Aviso");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

  GtkWidget* box = text_with_icon(text, "dialog-warning-symbolic", 32, 12);
  GtkWidget* close = gtk_button_new_with_mnemonic("_Cerrar");
  gtk_widget_set_name(close, "cerrar");
  gtk_widget_set_halign(close, GTK_ALIGN_END);
  g_signal_connect(close, "clicked", G_CALLBACK(on_close), window);
  gtk_box_append(GTK_BOX(box), close);
  gtk_window_set_child(GTK_WINDOW(window), box);

  gtk_window_present(GTK_WINDOW(window));
  // There is no loop here to draw the window, so pending events are handled once before the run
  // goes on.
  process_pending_events();
}

}  // namespace runtime::window::gtk
