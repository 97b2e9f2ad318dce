#include "app/loan_windows.h"

#include <cstdio>

namespace app {

// The batch backend answers; it writes nothing, as its messages never reach it and its
// progress bar is drawn only on a terminal, which it is told stderr is not.
LoanWindows::LoanWindows(runtime::window::BatchAnswers answers)
    : answers_(runtime::window::make_batch_windows(std::move(answers), stderr, false)) {}

void LoanWindows::message_box(std::string_view text) { messages_.emplace_back(text); }

void LoanWindows::warning(std::string_view text) { messages_.emplace_back(text); }

std::optional<runtime::window::DeviceChoice> LoanWindows::device_dialog(
    const runtime::window::DeviceDialogRequest& request) {
  return answers_->device_dialog(request);
}

std::unique_ptr<runtime::window::ProgressWindow> LoanWindows::create_progress_window(
    const runtime::window::WindowLayout& layout) {
  return answers_->create_progress_window(layout);
}

bool LoanWindows::preview(const std::vector<std::string>& page_files, const runtime::window::PreviewOptions& options) {
  pages_ = static_cast<int>(page_files.size());
  return answers_->preview(page_files, options);
}

}  // namespace app
