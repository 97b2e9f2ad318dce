// How the preview window opens. Plain values.
#pragma once

#include <cstdint>

namespace runtime::window {

struct PreviewOptions {
  // The preview opens maximised, so that a whole page is readable at once.
  bool maximize = false;
  // The zoom buttons (and their keys) are offered: zoom in, zoom out, fit page, fit width.
  bool zoom_controls = false;
  // The first zoom: 0 fits the whole page; a positive value is a percentage.
  int16_t zoom = 0;
  int32_t first_page = 1;  // 1-based
  int16_t across = 1;      // pages side by side (only 1 is drawn)
  int16_t down = 1;        // pages one above the other (only 1 is drawn)
};

}  // namespace runtime::window
