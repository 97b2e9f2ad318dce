/*
 * Copies the page file names out of the preview queue, so that display() can hand them to the
 * window backend without the queue.
 */
#include "appdata/delivery/print_preview.h"

namespace appdata::delivery {

void PrintPreviewClass::init(runtime::report::PreviewQueue& queue) {
  pages_.clear();
  for (size_t i = 1; i <= queue.count(); ++i) {
    // Loads row i, counted from 1, into the queue's own fields, so FILENAME is copied before the
    // next get().
    queue.get(i);
    pages_.emplace_back(queue.FILENAME.clipped());
  }
}

uint8_t PrintPreviewClass::display(int16_t zoom, int32_t first_page, int16_t across, int16_t down) {
  runtime::window::PreviewOptions options;
  options.maximize = maximize;
  options.zoom_controls = zoom_controls;
  options.zoom = zoom;
  options.first_page = first_page;
  options.across = across;
  options.down = down;
  return windows_.preview(pages_, options) ? 1 : 0;
}

void PrintPreviewClass::kill() { pages_.clear(); }

}  // namespace appdata::delivery
