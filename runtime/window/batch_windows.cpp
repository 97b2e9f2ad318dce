/*
 * Answers a run's window requests from values fixed beforehand and turns its messages and progress
 * into text on one stream. The backend and the progress windows it creates share one Console,
 * whose line_shown flag says whether an unfinished bar is on the cursor's line. Drawing a bar sets
 * the flag; a message erases the bar first, and closing the window ends the bar's line instead. An
 * erased bar comes back at the next redisplay(). Nothing here locks, so calls must come from one
 * thread at a time.
 */
#include "runtime/window/batch_windows.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "runtime/core/interruption.h"
#include "runtime/window/page_image.h"
#include "runtime/window/progress_line.h"

namespace runtime::window {

namespace {

// Pixels per inch of the images the preview writes: a letter page is 1275 x 1650.
constexpr double kPreviewPixelsPerInch = 150.0;

// The stream the backend writes to, and whether a progress line is on it now, so that a
// message starts on a clean line.
struct Console {
  std::FILE* out = stderr;
  bool terminal = false;
  bool line_shown = false;

  void clear_line() {
    if (!line_shown) return;
    // The carriage return goes to the first column and ESC[K erases from there to the end of the
    // line. No flush is needed, since write_line() flushes after its message.
    std::fputs("\r\033[K", out);
    line_shown = false;
  }
  void write_line(std::string_view text) {
    clear_line();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
  }
};

class BatchProgressWindow final : public ProgressWindow {
 public:
  BatchProgressWindow(const WindowLayout& layout, std::shared_ptr<Console> console)
      : console_(std::move(console)), title_(layout.title) {
    // Text controls alone enter the map, and this fixes its keys: set_text() changes entries but
    // adds none, so an unknown name is ignored.
    for (const ControlLayout& control : layout.controls) {
      if (control.kind == ControlLayout::kText) texts_[control.name] = control.text;
    }
  }
  ~BatchProgressWindow() override { close(); }

  void open() override {
    if (open_) return;
    // Must be set before draw(), which does nothing for a window that is not open.
    open_ = true;
    draw();
  }
  // Writes nothing when no bar is showing, so a bar already erased by a message leaves no empty
  // line. A second call returns at once, which lets the destructor follow an explicit close().
  void close() override {
    if (!open_) return;
    open_ = false;
    // The bar stays on screen as the window does, with the line ended.
    if (console_->line_shown) {
      std::fputc('\n', console_->out);
      std::fflush(console_->out);
      console_->line_shown = false;
    }
  }
  void set_title(std::string_view title) override { title_ = title; }
  void set_text(std::string_view control_name, std::string_view text) override {
    auto found = texts_.find(std::string(control_name));
    if (found != texts_.end()) found->second = text;
  }
  // Out-of-range values are pulled to the nearest end: 130 is kept as 100 and -5 as 0. Like the
  // other setters it only stores; redisplay() draws.
  void set_percent(int percent) override { percent_ = std::clamp(percent, 0, 100); }
  void redisplay() override { draw(); }

 private:
  void draw() {
    if (!open_ || !console_->terminal) return;
    // One column is held back because a line that wrapped would leave its first row behind: the
    // erase sequence clears the cursor's row only.
    std::string line = format_progress_line(title_, percent_, text("?PROGRESS:USERSTRING"),
                                            text("?PROGRESS:PCTTEXT"),
                                            terminal_columns(fileno(console_->out)) - 1);
    std::fputs("\r\033[K", console_->out);
    std::fputs(line.c_str(), console_->out);
    std::fflush(console_->out);
    console_->line_shown = true;
  }
  std::string text(const std::string& name) const {
    auto found = texts_.find(name);
    return found == texts_.end() ? std::string() : found->second;
  }

  std::shared_ptr<Console> console_;
  std::string title_;
  std::map<std::string, std::string> texts_;
  int percent_ = 0;
  bool open_ = false;
};

class BatchWindows final : public WindowSystem {
 public:
  BatchWindows(BatchAnswers answers, std::FILE* out, bool terminal)
      : answers_(std::move(answers)), console_(std::make_shared<Console>()) {
    console_->out = out;
    console_->terminal = terminal;
  }

  void message_box(std::string_view text) override { console_->write_line(text); }
  void warning(std::string_view text) override { console_->write_line(text); }

  std::optional<DeviceChoice> device_dialog(const DeviceDialogRequest& request) override {
    if (answers_.cancel) return std::nullopt;
    // A copy, so the printer filled in below lasts for this request only and a later request gets
    // its own current printer.
    DeviceChoice choice = answers_.device;
    if (choice.printer.empty()) choice.printer = request.current_printer;
    return choice;
  }

  bool shows_device_dialog() const override { return false; }

  std::unique_ptr<ProgressWindow> create_progress_window(const WindowLayout& layout) override {
    return std::make_unique<BatchProgressWindow>(layout, console_);
  }

  bool preview(const std::vector<std::string>& page_files, const PreviewOptions&) override {
    // Images come before the wait, so they can be looked at while the run is held.
    if (!answers_.preview_dir.empty()) write_images(page_files);
    if (answers_.preview_wait_seconds > 0 && !wait_or_interruption(answers_.preview_wait_seconds)) return false;
    return answers_.print;
  }

  std::optional<bool> preview_answer() const override { return answers_.print; }

  void yield() override {}
  void end_pending_events() override {}

 private:
  // Waits `seconds`; returns false as soon as a signal asks the run to end.
  static bool wait_or_interruption(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      if (runtime::interruption_signal() != 0) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return true;
      pollfd wake{};
      wake.fd = runtime::interruption_fd();
      wake.events = POLLIN;
      // Sleeps at most a second per turn, so the signal is checked again even if the descriptor
      // never wakes it: 2500 ms left means turns of 1000, 1000 and about 500. Without a descriptor
      // the count is 0 and poll() merely sleeps.
      if (poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0 &&
          errno != EINTR) {
        return true;
      }
    }
  }

  void write_images(const std::vector<std::string>& page_files) {
    std::error_code error;
    std::filesystem::create_directories(answers_.preview_dir, error);
    for (size_t i = 0; i < page_files.size(); ++i) {
      char name[32];
      // Pages count from 1 with at least three digits. Even a 20-digit number fits: 5 + 20 + 4
      // characters and the terminator make 30 of the 32 bytes.
      std::snprintf(name, sizeof name, "page-%03zu.png", i + 1);
      std::string path = (std::filesystem::path(answers_.preview_dir) / name).string();
      Status written = write_page_png(answers_.pages, page_files[i], path, kPreviewPixelsPerInch);
      if (!written.is_ok()) {
        // A page that fails is reported and passed over; its number is not reused, so the later
        // images keep their page numbers.
        console_->write_line("Vista previa: no se pudo dibujar la página " + std::to_string(i + 1) +
                             " (" + page_files[i] + "): " + written.message());
      }
    }
  }

  BatchAnswers answers_;
  std::shared_ptr<Console> console_;
};

}  // namespace

std::unique_ptr<WindowSystem> make_batch_windows(BatchAnswers answers) {
  return make_batch_windows(std::move(answers), stderr, isatty(STDERR_FILENO) != 0);
}

std::unique_ptr<WindowSystem> make_batch_windows(BatchAnswers answers, std::FILE* out, bool terminal) {
  return std::make_unique<BatchWindows>(std::move(answers), out, terminal);
}

}  // namespace runtime::window
