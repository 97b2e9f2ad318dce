#include "runtime/window/window_system.h"

#include "runtime/window/batch_windows.h"

namespace runtime::window {

namespace {

std::unique_ptr<WindowSystem>& current() {
  static std::unique_ptr<WindowSystem> backend = make_batch_windows(BatchAnswers{});
  return backend;
}

}  // namespace

WindowSystem& windows() { return *current(); }

void set_windows(std::unique_ptr<WindowSystem> backend) {
  current() = backend ? std::move(backend) : make_batch_windows(BatchAnswers{});
}

}  // namespace runtime::window
