// The windows of one loan of a batch: the batch backend's answers, with every message and
// warning the run shows kept for the batch's summary instead of written to the terminal (where
// the batch draws its own progress line), and the number of pages the preview was shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/window/batch_windows.h"
#include "runtime/window/window_system.h"

namespace app {

class LoanWindows final : public runtime::window::WindowSystem {
 public:
  explicit LoanWindows(runtime::window::BatchAnswers answers);

  void message_box(std::string_view text) override;
  void warning(std::string_view text) override;
  std::optional<runtime::window::DeviceChoice> device_dialog(
      const runtime::window::DeviceDialogRequest& request) override;
  bool shows_device_dialog() const override { return false; }
  std::unique_ptr<runtime::window::ProgressWindow> create_progress_window(
      const runtime::window::WindowLayout& layout) override;
  bool preview(const std::vector<std::string>& page_files, const runtime::window::PreviewOptions& options) override;
  std::optional<bool> preview_answer() const override { return answers_->preview_answer(); }
  void yield() override {}
  void end_pending_events() override {}

  // What the run showed, in order.
  const std::vector<std::string>& messages() const { return messages_; }
  // The pages of the form (the preview's), 0 when the run did not get that far.
  int pages() const { return pages_; }

 private:
  std::unique_ptr<runtime::window::WindowSystem> answers_;
  std::vector<std::string> messages_;
  int pages_ = 0;
};

}  // namespace app
