/*
 * Builds a padded vertical box whose first child is a row holding an icon and a wrapping label.
 * The box is returned without a parent, so the caller can append more children before placing it
 * in a window.
 */
#include "runtime/window/gtk/gtk_text_with_icon.h"

#include <string>

namespace runtime::window::gtk {

GtkWidget* text_with_icon(std::string_view text, const char* icon_name, int icon_size, int spacing) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, spacing);
  gtk_widget_set_margin_start(box, 18);
  gtk_widget_set_margin_end(box, 18);
  gtk_widget_set_margin_top(box, 18);
  gtk_widget_set_margin_bottom(box, 12);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* icon = gtk_image_new_from_icon_name(icon_name);
  gtk_image_set_pixel_size(GTK_IMAGE(icon), icon_size);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  // GTK needs a zero-terminated string, which a string_view does not promise; the same copy serves
  // the character count.
  const std::string owned(text);
  GtkWidget* label = gtk_label_new(owned.c_str());
  gtk_widget_set_name(label, "texto");
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  // Short messages on one line, long ones wrapped at 60 characters.
  const int characters = static_cast<int>(g_utf8_strlen(owned.c_str(), -1));
  // A text of 10 characters asks for 10 columns; one of 50 asks for 40 and may grow to 60.
  gtk_label_set_width_chars(GTK_LABEL(label), characters < 40 ? characters : 40);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_selectable(GTK_LABEL(label), FALSE);
  gtk_box_append(GTK_BOX(row), icon);
  gtk_box_append(GTK_BOX(row), label);
  gtk_box_append(GTK_BOX(box), row);
  return box;
}

}  // namespace runtime::window::gtk
