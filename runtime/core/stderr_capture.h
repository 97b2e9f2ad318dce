// What a library writes to stderr by itself, kept for the run's own message. Some libraries
// tell their failures in English straight to stderr (libxlsxwriter: "[ERROR][packager.c:…]:
// Error in closing member in the zipfile" on a full disk), before the run can say in Spanish
// what failed. The program's stderr is then a stream that hands everything to descriptor 2 as
// before, except on a thread that holds a StderrCapture: that thread's writes are kept in it,
// for the run to tell after its own message, on the same line.
#pragma once

#include <string>

namespace runtime {

// Makes stderr the capturable stream. Called once, by the program's main(), before any thread
// starts (stderr is a process-wide pointer); without it a StderrCapture keeps nothing and the
// library's lines go to stderr as they come. Returns false when the stream could not be made
// (stderr then stays as it was). A second call does nothing.
bool make_stderr_capturable();

// While it lives, what this thread writes to stderr is kept instead of written. Captures do not
// nest: an inner one keeps what is written while it lives and hands nothing to the outer.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // What was kept so far, its lines joined with "; " and each line's library marks
  // ("[ERROR][file:line]: ", "[WARNING]: ") left out; empty when nothing was written.
  std::string text() const;

 private:
  std::string kept_;
  std::string* outer_;
};

}  // namespace runtime
