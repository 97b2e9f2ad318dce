#include "runtime/core/stderr_capture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace runtime {
namespace {

// Per thread, not the run session's: what it keeps is what a library call on this thread wrote
// to stderr, a call that knows no session (libxlsxwriter's fprintf), and two runs' calls on two
// threads must each keep their own lines.
thread_local std::string* tls_kept = nullptr;

ssize_t write_to_stderr(void* /*cookie*/, const char* data, size_t size) {
  if (tls_kept != nullptr) {
    tls_kept->append(data, size);
    return static_cast<ssize_t>(size);
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t done = ::write(STDERR_FILENO, data + written, size - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return written > 0 ? static_cast<ssize_t>(written) : -1;
    written += static_cast<size_t>(done);
  }
  return static_cast<ssize_t>(written);
}

// The library's mark at the start of a line: "[ERROR][./src/packager.c:1541]: ", "[ERROR] ",
// "[WARNING]: ".
std::string_view without_mark(std::string_view line) {
  while (!line.empty() && line.front() == '[') {
    const size_t close = line.find(']');
    if (close == std::string_view::npos) break;
    line.remove_prefix(close + 1);
  }
  while (!line.empty() && (line.front() == ':' || line.front() == ' ')) line.remove_prefix(1);
  return line;
}

}  // namespace

bool make_stderr_capturable() {
  static FILE* made = nullptr;
  if (made != nullptr) return true;
  cookie_io_functions_t functions{};
  functions.write = write_to_stderr;
  FILE* stream = fopencookie(nullptr, "w", functions);
  if (stream == nullptr) return false;
  // Unbuffered as stderr is: each fprintf reaches descriptor 2 (or the capture) whole, at once.
  setvbuf(stream, nullptr, _IONBF, 0);
  std::fflush(stderr);
  stderr = made = stream;
  return true;
}

StderrCapture::StderrCapture() : outer_(tls_kept) { tls_kept = &kept_; }

StderrCapture::~StderrCapture() { tls_kept = outer_; }

std::string StderrCapture::text() const {
  std::string joined;
  std::string_view rest = kept_;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = without_mark(rest.substr(0, end));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    if (!line.empty()) {
      if (!joined.empty()) joined += "; ";
      joined += line;
    }
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return joined;
}

}  // namespace runtime
