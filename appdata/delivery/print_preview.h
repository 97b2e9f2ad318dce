// PrintPreviewClass: the class library's print preview, as the procedures use it.
//
// A preview is initialised with a report's preview queue, shown, and shut down; display()
// answers non-zero when the user chose to print the previewed pages. The window itself
// belongs to the run's window backend (desktop or batch), given when the object is made. One
// object per call, on the procedure's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/report/preview_queue.h"
#include "runtime/window/window_system.h"

namespace appdata::delivery {

class PrintPreviewClass {
 public:
  explicit PrintPreviewClass(runtime::window::WindowSystem& windows) : windows_(windows) {}

  // Takes the page files named in `queue`, in order.
  void init(runtime::report::PreviewQueue& queue);
  // Shows the pages. `zoom` 0 fits the page; `first_page` is 1-based; `across` and `down` are
  // the pages shown at once. Returns 1 when the user chose to print, else 0.
  uint8_t display(int16_t zoom, int32_t first_page, int16_t across, int16_t down);
  // Forgets the pages.
  void kill();

  // The two options the form switches on before display: the preview opens maximised, and
  // offers its zoom controls.
  bool maximize = false;
  bool zoom_controls = false;

 private:
  runtime::window::WindowSystem& windows_;
  std::vector<std::string> pages_;
};

}  // namespace appdata::delivery
