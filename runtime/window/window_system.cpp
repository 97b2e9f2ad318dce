#include "runtime/window/window_system.h"

#include "runtime/window/batch_windows.h"

namespace runtime::window {

namespace {

// Each thread has its own backend: runs on several threads each answer their own dialog
// and preview, and each says its messages where its host wants them.
std::unique_ptr<WindowSystem>& current() {
  thread_local std::unique_ptr<WindowSystem> backend = make_batch_windows(BatchAnswers{});
  return backend;
}

}  // namespace

WindowSystem& windows() { return *current(); }

void set_windows(std::unique_ptr<WindowSystem> backend) {
  current() = backend ? std::move(backend) : make_batch_windows(BatchAnswers{});
}

}  // namespace runtime::window
