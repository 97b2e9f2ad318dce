// The batch backend: no display. The device choice and the preview's answer are given by
// the host (from the command line); messages and warnings are lines on stderr; the progress
// window is a one-line bar redrawn on stderr when stderr is a terminal, and silent otherwise.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "runtime/window/device_choice.h"
#include "runtime/window/page_painter.h"
#include "runtime/window/window_system.h"

namespace runtime::window {

struct BatchAnswers {
  DeviceChoice device;  // what the device dialog answers; an empty printer means the current one
  bool cancel = false;  // the device dialog answers "cancelled"
  bool print = true;    // what the preview answers
  std::string preview_dir;  // when set, the preview writes each page there as page-NNN.png
  PageRenderer pages;       // draws the pages for preview_dir
  // The preview waits this many seconds before it answers, as a user would, unless a signal
  // asks the run to end first (then it answers "close"). For tests of a run held there.
  int preview_wait_seconds = 0;
};

// The batch backend, writing to stderr.
std::unique_ptr<WindowSystem> make_batch_windows(BatchAnswers answers);

// The same, writing to `out`; `terminal` says whether `out` is a terminal (the progress bar
// is drawn only then). For tests and for hosts that redirect.
std::unique_ptr<WindowSystem> make_batch_windows(BatchAnswers answers, std::FILE* out, bool terminal);

}  // namespace runtime::window
