/*
 * Checks what the batch backend writes and answers, using temporary streams, a pseudo-terminal and
 * real PNG files. The two stream tests share run_phases(), which drives one progress window with a
 * warning in the middle, and read the result back through contents(). Progress windows are left to
 * their destructors, so the line end that closes a bar is tested without an explicit close(). The
 * dialog and preview tests change one set of answers and build a new backend from it each time,
 * because a backend keeps its own copy.
 */
#include "testing/progress_window_layout.h"
#include "runtime/window/batch_windows.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/temporary_folder.h"

namespace runtime::window {
namespace {

namespace fs = std::filesystem;

using voska_testing::progress_layout;

// Everything written to a temporary stream.
std::string contents(std::FILE* file) {
  // A stream that was being written needs a flush or a reposition before it is read; the rewind
  // also makes the reading start at the first byte.
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// Draws at open() and at each redisplay(); the title set first is replaced before any redraw. The
// window is destroyed on return, so its closing output is already in the stream when the caller
// reads it.
void run_phases(WindowSystem& windows) {
  std::unique_ptr<ProgressWindow> progress = windows.create_progress_window(progress_layout());
  progress->open();
  progress->set_title("Generando Reporte");
  progress->set_text("?PROGRESS:USERSTRING", "");
  progress->set_title("Generando Compromisos");
  progress->set_text("?PROGRESS:USERSTRING", "Cuota 7");
  progress->set_text("?PROGRESS:PCTTEXT", "35 %");
  // The layout has no such control, so this text must not appear anywhere.
  progress->set_text("?PROGRESS:NOSUCH", "ignored");
  progress->set_percent(35);
  progress->redisplay();
  // Falls between two redraws on purpose: on a terminal the 35 % bar must be erased for it, and
  // the 36 % bar drawn afresh below.
  windows.warning("Aviso de prueba");
  progress->set_percent(36);
  progress->redisplay();
}

TEST(BatchWindows, ProgressIsSilentWhenNotATerminal) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  std::unique_ptr<WindowSystem> windows = make_batch_windows(BatchAnswers{}, out, false);
  run_phases(*windows);
  // Compares the whole stream, so a stray escape sequence or an empty line from closing the window
  // would fail too.
  EXPECT_EQ(contents(out), "Aviso de prueba\n");
  std::fclose(out);
}

TEST(BatchWindows, ProgressRedrawsOneLineOnATerminal) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    std::unique_ptr<WindowSystem> windows = make_batch_windows(BatchAnswers{}, out, true);
    run_phases(*windows);
  }
  std::string text = contents(out);
  std::fclose(out);
  // The message clears the bar's line first; the bar comes back after it; closing ends the line.
  EXPECT_NE(text.find("\r\033[KGenerando Compromisos  [#######-------------]  35%  Cuota 7  35 %"
                      "\r\033[KAviso de prueba\n"),
            std::string::npos)
      << text;
  // The bar has 20 cells of 5 % each: 35 % fills 7, and 36 % (7.2 cells) still shows 7, so the
  // number alone tells the two drawings apart.
  EXPECT_NE(text.find("\r\033[KGenerando Compromisos  [#######-------------]  36%"), std::string::npos);
  // This line end comes from the window's destructor, as run_phases() never calls close().
  EXPECT_EQ(text.back(), '\n');
}

// The default backend tells a real terminal (a pseudo-terminal on stderr) from a file.
TEST(BatchWindows, DefaultBackendDrawsOnlyOnARealTerminal) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int saved = dup(STDERR_FILENO);
  // Must come before the backend is made, because make_batch_windows() asks only once, at that
  // moment, whether stderr is a terminal.
  dup2(slave, STDERR_FILENO);
  {
    std::unique_ptr<WindowSystem> windows = make_batch_windows(BatchAnswers{});
    std::unique_ptr<ProgressWindow> progress = windows->create_progress_window(progress_layout());
    progress->open();
    progress->set_title("Generando Reporte");
    progress->set_percent(50);
    progress->redisplay();
  }
  // Runs after the block has destroyed the window, so its last output went to the pseudo-terminal.
  // Putting stderr back also closes the slave copy held there; the close of slave below ends the
  // other one.
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(slave);
  // The bar may arrive in several writes; with every slave end closed the master reads
  // what is left, then fails (EIO): read until then, not once.
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(master);
  EXPECT_NE(text.find("Generando Reporte  [##########----------]  50%"), std::string::npos) << text;
}

TEST(BatchWindows, DeviceDialogAnswersAsGiven) {
  BatchAnswers answers;
  answers.device.destination = "disco";
  answers.device.file = "/tmp/salida.pdf";
  answers.device.copies = 3;
  answers.device.font = FontChoice{"Courier New", 10, 0xFF, 700};
  DeviceDialogRequest request{{"oficina", "gerencia"}, "oficina", {"PDF", "PostScript"}, {}};

  std::unique_ptr<WindowSystem> given = make_batch_windows(answers, stderr, false);
  std::optional<DeviceChoice> choice = given->device_dialog(request);
  ASSERT_TRUE(choice);
  // Comparing the whole choice shows that the other fields pass through unchanged and only the
  // empty printer is filled in.
  DeviceChoice expected = answers.device;
  expected.printer = "oficina";  // no printer given: the current one
  EXPECT_EQ(*choice, expected);

  answers.device.printer = "gerencia";
  EXPECT_EQ(make_batch_windows(answers, stderr, false)->device_dialog(request)->printer, "gerencia");

  // Cancelling wins even though a complete device choice is still given.
  answers.cancel = true;
  EXPECT_FALSE(make_batch_windows(answers, stderr, false)->device_dialog(request));
}

TEST(BatchWindows, PreviewAnswersAndWritesPagesAsPng) {
  const voska_testing::TemporaryFolder folder;
  const fs::path& dir = folder.path();
  // No such file is created; the draw function below refuses the page by its name.
  fs::path bad = dir / "bad.wmf";
  // The contents do not matter, since neither renderer function opens the file.
  std::ofstream(dir / "one.wmf") << "page";
  std::ofstream(dir / "landscape.wmf") << "page";

  BatchAnswers answers;
  answers.print = false;
  answers.preview_dir = (dir / "images").string();
  answers.pages = PageRenderer(
      [&](cairo_t* cr, const std::string& file, double scale) -> Status {
        if (file == bad.string()) return Status::error("página ilegible");
        // At 150 pixels per inch the square covers 150 x 150 pixels, so the pixel read at (10, 10)
        // is inside it and the one at (600, 800) is outside.
        cairo_rectangle(cr, 0, 0, scale, scale);  // one black square inch
        cairo_fill(cr);
        return Status::ok();
      },
      [](const std::string& file) -> Result<PageSize> {
        if (file.find("landscape") != std::string::npos) return PageSize{11.0, 8.5};
        return PageSize{};
      });
  std::FILE* out = std::tmpfile();
  std::unique_ptr<WindowSystem> windows = make_batch_windows(answers, out, false);
  // The answer is known before the preview, so a run can leave pages that will not print undrawn.
  EXPECT_EQ(windows->preview_answer(), std::optional<bool>(false));
  std::vector<std::string> pages = {(dir / "one.wmf").string(), bad.string(), (dir / "landscape.wmf").string()};
  // False is the given print answer, not a result of the unreadable page, which only adds a
  // message.
  EXPECT_FALSE(windows->preview(pages, PreviewOptions{}));

  // The images folder did not exist before; the preview creates it.
  cairo_surface_t* first = cairo_image_surface_create_from_png((dir / "images/page-001.png").c_str());
  ASSERT_EQ(cairo_surface_status(first), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(first), 1275);
  EXPECT_EQ(cairo_image_surface_get_height(first), 1650);
  // Cairo asks for a flush before the pixels of a surface are read directly.
  cairo_surface_flush(first);
  auto pixel = [](cairo_surface_t* s, int x, int y) {
    // Rows are stride bytes apart, which may be more than 4 times the width. The mask drops the
    // top byte of the pixel and keeps its three colours.
    const unsigned char* row = cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
    uint32_t value;
    std::memcpy(&value, row + static_cast<ptrdiff_t>(4) * x, 4);
    return value & 0xFFFFFFu;
  };
  EXPECT_EQ(pixel(first, 10, 10), 0x000000u);      // inside the painted inch
  EXPECT_EQ(pixel(first, 600, 800), 0xFFFFFFu);    // white paper
  cairo_surface_destroy(first);

  cairo_surface_t* third = cairo_image_surface_create_from_png((dir / "images/page-003.png").c_str());
  ASSERT_EQ(cairo_surface_status(third), CAIRO_STATUS_SUCCESS);
  // The landscape page is 11 inches wide, and 11 x 150 is 1650.
  EXPECT_EQ(cairo_image_surface_get_width(third), 1650);
  cairo_surface_destroy(third);

  // The failed page leaves a gap in the numbering, and no file.
  EXPECT_FALSE(fs::exists(dir / "images/page-002.png"));
  EXPECT_NE(contents(out).find("no se pudo dibujar la página 2"), std::string::npos);
  std::fclose(out);

  answers.print = true;
  // With no folder set nothing is drawn, so the unreadable page in the list does not matter here.
  answers.preview_dir.clear();
  const std::unique_ptr<WindowSystem> printing = make_batch_windows(answers, stderr, false);
  EXPECT_EQ(printing->preview_answer(), std::optional<bool>(true));
  EXPECT_TRUE(printing->preview(pages, PreviewOptions{}));
}

}  // namespace
}  // namespace runtime::window
