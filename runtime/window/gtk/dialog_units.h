// Dialog units to pixels. A dialog unit is a quarter of the font's average character width
// across and an eighth of its line height down, so a layout keeps its proportions whatever
// font the desktop uses.
#pragma once

#include <cmath>

#include <gtk/gtk.h>

namespace runtime::window::gtk {

struct DialogUnits {
  double average_char_width = 7.0;  // pixels
  double char_height = 16.0;        // pixels

  int x(int units) const { return static_cast<int>(std::lround(units * average_char_width / 4.0)); }
  int y(int units) const { return static_cast<int>(std::lround(units * char_height / 8.0)); }
};

// The units of `widget`'s font: the average width of the 52 letters A-Z and a-z, and the
// height of a line.
DialogUnits dialog_units_of(GtkWidget* widget);

}  // namespace runtime::window::gtk
