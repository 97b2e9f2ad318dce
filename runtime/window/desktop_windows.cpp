#include "runtime/window/desktop_windows.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/window/batch_windows.h"
#include "runtime/window/device_settings.h"
#include "runtime/window/gtk_device_dialog.h"
#include "runtime/window/gtk_message_box.h"
#include "runtime/window/gtk_notice.h"
#include "runtime/window/gtk_preview_window.h"
#include "runtime/window/gtk_progress_window.h"
#include "runtime/window/gtk_session.h"

namespace runtime::window {

namespace {

constexpr const char* kDisplayLost =
    "Se perdió la conexión con la pantalla; la ejecución sigue sin ventanas.";

// A progress window that is the desktop one while the display lasts and the batch one
// after it is lost, so the run keeps its place. Both hold the same values.
class FallbackProgressWindow final : public ProgressWindow {
 public:
  FallbackProgressWindow(std::unique_ptr<ProgressWindow> desktop, std::unique_ptr<ProgressWindow> batch)
      : desktop_(std::move(desktop)), batch_(std::move(batch)) {}

  void open() override {
    open_ = true;
    desktop_->open();
    if (gtk::display_lost()) batch_->open();
  }
  void close() override {
    open_ = false;
    desktop_->close();
    batch_->close();
  }
  void set_title(std::string_view title) override {
    desktop_->set_title(title);
    batch_->set_title(title);
  }
  void set_text(std::string_view name, std::string_view text) override {
    desktop_->set_text(name, text);
    batch_->set_text(name, text);
  }
  void set_percent(int percent) override {
    desktop_->set_percent(percent);
    batch_->set_percent(percent);
  }
  void redisplay() override {
    desktop_->redisplay();
    if (!gtk::display_lost()) return;
    if (open_) batch_->open();  // a second open does nothing
    batch_->redisplay();
  }

 private:
  std::unique_ptr<ProgressWindow> desktop_;
  std::unique_ptr<ProgressWindow> batch_;
  bool open_ = false;
};

class DesktopWindows final : public WindowSystem {
 public:
  explicit DesktopWindows(PageRenderer pages) : pages_(pages) {
    BatchAnswers answers;
    answers.pages = pages;
    // Once the display is gone nobody can answer: the run is cancelled at the dialog and
    // nothing is printed from a preview nobody saw.
    answers.cancel = true;
    answers.print = false;
    batch_ = make_batch_windows(answers);
  }

  void message_box(std::string_view text) override {
    if (usable()) gtk::run_message_box(text);
    if (!usable()) batch_->message_box(text);
  }

  void warning(std::string_view text) override {
    // On stderr too, so that it stays on record after the notice is closed.
    batch_->warning(text);
    if (usable()) gtk::show_notice(text);
  }

  std::optional<DeviceChoice> device_dialog(const DeviceDialogRequest& request) override {
    if (usable()) {
      std::optional<DeviceChoice> choice = gtk::run_device_dialog(request, device_settings_path());
      if (usable()) return choice;
    }
    return batch_->device_dialog(request);
  }

  std::unique_ptr<ProgressWindow> create_progress_window(const WindowLayout& layout) override {
    if (!usable()) return batch_->create_progress_window(layout);
    return std::make_unique<FallbackProgressWindow>(gtk::make_progress_window(layout),
                                                    batch_->create_progress_window(layout));
  }

  bool preview(const std::vector<std::string>& page_files, const PreviewOptions& options) override {
    if (usable()) {
      bool print = gtk::run_preview_window(pages_, page_files, options);
      if (usable()) return print;
    }
    return batch_->preview(page_files, options);
  }

  void yield() override {
    if (usable()) gtk::process_pending_events();
    usable();
  }

  void end_pending_events() override {
    if (usable()) gtk::process_pending_events();
  }

 private:
  // Returns true iff the display is still there; says so once when it has gone.
  bool usable() {
    if (!gtk::display_lost()) return true;
    if (!told_) {
      told_ = true;
      batch_->warning(kDisplayLost);
    }
    return false;
  }

  PageRenderer pages_;
  std::unique_ptr<WindowSystem> batch_;
  bool told_ = false;
};

}  // namespace

std::unique_ptr<WindowSystem> make_desktop_windows(PageRenderer pages) {
  if (!gtk_init_check()) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "No se pudo abrir la pantalla%s%s; la ejecución sigue sin ventanas.\n",
                 display != nullptr ? " " : "", display != nullptr ? display : "");
    return nullptr;
  }
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) {
    std::fprintf(stderr, "No hay pantalla; la ejecución sigue sin ventanas.\n");
    return nullptr;
  }
  gtk::watch_display(display);
  return std::make_unique<DesktopWindows>(std::move(pages));
}

}  // namespace runtime::window
