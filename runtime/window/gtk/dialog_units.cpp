/*
 * Measures the 52 letters in the widget's own font to derive its dialog units, keeping the
 * struct's defaults when the layout has no size.
 */
#include "runtime/window/gtk/dialog_units.h"

namespace runtime::window::gtk {

DialogUnits dialog_units_of(GtkWidget* widget) {
  PangoLayout* layout =
      gtk_widget_create_pango_layout(widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  DialogUnits units;
  if (width > 0 && height > 0) {
    // A text 364 pixels wide gives 7.0.
    units.average_char_width = width / 52.0;
    units.char_height = height;
  }
  return units;
}

}  // namespace runtime::window::gtk
