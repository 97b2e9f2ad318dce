// The progress window's layout as the window tests use it (the form's own resource lives
// above this layer): the sizes and controls of the real window.
#pragma once

#include "runtime/window/window_layout.h"

namespace voska_testing {

inline runtime::window::WindowLayout progress_layout() {
  runtime::window::WindowLayout layout{"Progress...", 142, 59, {}};
  layout.controls = {
      {1, "?PROGRESS:THERMOMETER", runtime::window::ControlLayout::kProgress, 15, 15, 111, 12, "", false},
      {2, "?PROGRESS:USERSTRING", runtime::window::ControlLayout::kText, 0, 3, 141, 10, "", true},
      {3, "?PROGRESS:PCTTEXT", runtime::window::ControlLayout::kText, 0, 30, 141, 10, "", true},
      {4, "?PROGRESS:CANCEL", runtime::window::ControlLayout::kButton, 45, 42, 50, 15, "Cancel", false},
  };
  return layout;
}

}  // namespace voska_testing
