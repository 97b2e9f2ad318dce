/*
 * Checks on the real descriptor 2 that a capture keeps its own thread's stderr lines and lets
 * another thread's through. Descriptor2InFile puts a temporary file under descriptor 2, so what
 * passes the capture by can be read back. The stream must be made capturable before the first line
 * is printed.
 */
#include "runtime/core/stderr_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

namespace runtime {
namespace {

// Descriptor 2 into a temporary file while it lives, to read what reached it.
class Descriptor2InFile {
 public:
  Descriptor2InFile() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) { dup2(fileno(file_), STDERR_FILENO); }
  ~Descriptor2InFile() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::fclose(file_);
  }
  Descriptor2InFile(const Descriptor2InFile&) = delete;
  Descriptor2InFile& operator=(const Descriptor2InFile&) = delete;
  std::string text() const {
    std::string all;
    char buffer[256];
    // pread leaves the file position alone: descriptor 2 shares it, and later stderr writes go on
    // from there.
    for (ssize_t n; (n = pread(fileno(file_), buffer, sizeof buffer, static_cast<off_t>(all.size()))) > 0;) {
      all.append(buffer, static_cast<size_t>(n));
    }
    return all;
  }

 private:
  FILE* file_;
  int saved_;
};

TEST(StderrCapture, KeepsWhatItsThreadWritesAndHandsTheRestToDescriptor2) {
  ASSERT_TRUE(make_stderr_capturable());
  const Descriptor2InFile descriptor2;
  std::string kept;
  {
    const StderrCapture capture;
    std::fprintf(stderr, "[ERROR][./src/packager.c:1541]: Error in closing member in the zipfile\n");
    std::thread other([] { std::fprintf(stderr, "another thread's line\n"); });
    // Joined while the capture still lives, so it is the thread, not the timing, that sends its
    // line to descriptor 2.
    other.join();
    std::fprintf(stderr, "[ERROR] workbook_close(): Zip error '%s'.\n", "/x/.voska-1.tmp");
    std::fprintf(stderr, "[WARNING]: a warning\n");
    kept = capture.text();
  }
  std::fprintf(stderr, "after\n");
  EXPECT_EQ(kept, "Error in closing member in the zipfile; workbook_close(): Zip error '/x/.voska-1.tmp'.; a warning");
  EXPECT_EQ(descriptor2.text(), "another thread's line\nafter\n");
  EXPECT_EQ(StderrCapture().text(), "");
}

}  // namespace
}  // namespace runtime
