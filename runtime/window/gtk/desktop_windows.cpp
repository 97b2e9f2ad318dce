#include "runtime/window/gtk/desktop_windows.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/window/batch_windows.h"
#include "runtime/window/gtk/device_settings.h"
#include "runtime/window/gtk/gtk_device_dialog.h"
#include "runtime/window/gtk/gtk_message_box.h"
#include "runtime/window/gtk/gtk_notice.h"
#include "runtime/window/gtk/gtk_preview_window.h"
#include "runtime/window/gtk/gtk_progress_window.h"
#include "runtime/window/gtk/gtk_session.h"

namespace runtime::window::gtk {

namespace {

constexpr const char* kDisplayLost =
    "Se perdió la conexión con la pantalla; la ejecución sigue sin ventanas.";

// A progress window that is the desktop one while the display lasts and the batch one
// after it is lost, so the run keeps its place. Both hold the same values.
class FallbackProgressWindow final : public ProgressWindow {
 public:
  FallbackProgressWindow(std::unique_ptr<ProgressWindow> desktop, std::unique_ptr<ProgressWindow> batch)
      : desktop_(std::move(desktop)), batch_(std::move(batch)) {}
  ~FallbackProgressWindow() override {
    gtk::run_guarded([&] { desktop_.reset(); });
    if (desktop_) (void)desktop_.release();  // the display is gone: nothing left to free it with
  }

  void open() override {
    open_ = true;
    on_desktop([&] { desktop_->open(); });
  }
  void close() override {
    open_ = false;
    on_desktop([&] { desktop_->close(); });
    batch_->close();
  }
  void set_title(std::string_view title) override {
    on_desktop([&] { desktop_->set_title(title); });
    batch_->set_title(title);
  }
  void set_text(std::string_view name, std::string_view text) override {
    on_desktop([&] { desktop_->set_text(name, text); });
    batch_->set_text(name, text);
  }
  void set_percent(int percent) override {
    desktop_->set_percent(percent);
    batch_->set_percent(percent);
  }
  void redisplay() override {
    if (on_desktop([&] { desktop_->redisplay(); })) return;
    batch_->redisplay();
  }
  // A press made before the display was lost still counts.
  bool cancel_requested() const override { return desktop_->cancel_requested(); }

 private:
  // Runs `work` on the desktop window; returns false once the display is gone (and then
  // the batch window takes over, open if this one is).
  template <class Work>
  bool on_desktop(Work&& work) {
    if (gtk::run_guarded(work)) return true;
    if (open_) batch_->open();  // a second open does nothing
    return false;
  }

  std::unique_ptr<ProgressWindow> desktop_;
  std::unique_ptr<ProgressWindow> batch_;
  bool open_ = false;
};

class DesktopWindows final : public WindowSystem {
 public:
  explicit DesktopWindows(PageRenderer pages) : pages_(std::move(pages)) {
    BatchAnswers answers;
    answers.pages = pages_;
    // Once the display is gone nobody can answer: the run is cancelled at the dialog and
    // nothing is printed from a preview nobody saw.
    answers.cancel = true;
    answers.print = false;
    batch_ = make_batch_windows(answers);
  }

  void message_box(std::string_view text) override {
    if (!guarded([&] { gtk::run_message_box(text); })) batch_->message_box(text);
  }

  void warning(std::string_view text) override {
    // On stderr too, so that it stays on record after the notice is closed.
    batch_->warning(text);
    guarded([&] { gtk::show_notice(text); });
  }

  std::optional<DeviceChoice> device_dialog(const DeviceDialogRequest& request) override {
    std::optional<DeviceChoice> choice;
    if (guarded([&] { choice = gtk::run_device_dialog(request, device_settings_path()); })) return choice;
    return batch_->device_dialog(request);
  }

  std::unique_ptr<ProgressWindow> create_progress_window(const WindowLayout& layout) override {
    std::unique_ptr<ProgressWindow> desktop;
    if (!guarded([&] { desktop = gtk::make_progress_window(layout); })) {
      (void)desktop.release();
      return batch_->create_progress_window(layout);
    }
    return std::make_unique<FallbackProgressWindow>(std::move(desktop), batch_->create_progress_window(layout));
  }

  bool preview(const std::vector<std::string>& page_files, const PreviewOptions& options) override {
    bool print = false;
    if (guarded([&] { print = gtk::run_preview_window(pages_, page_files, options); })) return print;
    return batch_->preview(page_files, options);
  }

  void yield() override { guarded([] { gtk::process_pending_events(); }); }

  void end_pending_events() override { guarded([] { gtk::process_pending_events(); }); }

 private:
  // Runs `work` with GTK; returns false, after saying once that the display is gone, when
  // it could not run to its end.
  template <class Work>
  bool guarded(Work&& work) {
    if (gtk::run_guarded(work)) return true;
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

void say_no_display() {
  const char* name = std::getenv("DISPLAY");
  std::fprintf(stderr, "No se pudo abrir la pantalla%s%s; la ejecución sigue sin ventanas.\n",
               name != nullptr ? " " : "", name != nullptr ? name : "");
}

}  // namespace

std::unique_ptr<WindowSystem> make_desktop_windows(PageRenderer pages) {
  if (!gtk_init_check()) {
    say_no_display();
    return nullptr;
  }
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) {
    // GTK was started before, when no display could be opened: try again now.
    display = gdk_display_open(nullptr);
    if (display == nullptr) {
      say_no_display();
      return nullptr;
    }
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
  }
  gtk::watch_display(display);
  return std::make_unique<DesktopWindows>(std::move(pages));
}

}  // namespace runtime::window::gtk
