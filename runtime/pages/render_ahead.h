// The render ahead of printing: a report's pages drawn into a PDF or PostScript document on a
// thread of its own as each page file is written, while the report composes the next page, so
// that printing at close has only the last page and the document's end left to wait for.
//
// It is a guess, and nothing printed depends on it. The printer takes the document only when
// the files it prints are exactly the pages handed over, in their order, each file still
// holding the bytes that were drawn, in the format it prints; otherwise, and whenever a page
// failed here, the document is dropped and the printer renders the files itself (and tells
// any fault as it always does). Each page is read from its bytes as the file would be read,
// and written through the same DocumentWriter, so the document is the same bytes.
//
// The render writes no file. Dropping it (a list that does not match, a report released early
// by a halt or an error) stops its thread after the page it is drawing; the destructor joins
// the thread. One owner thread calls the members; the drawing has a thread of its own and draws
// with the owner thread's font faces (cairo_fonts.h), which outlive it.
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/document_writer.h"

namespace runtime::report {

class RenderAhead {
 public:
  // Starts the thread; a thread that cannot start leaves a render that matches nothing.
  explicit RenderAhead(DocumentFormat format);
  // Drops the render and waits for its thread.
  ~RenderAhead();
  RenderAhead(const RenderAhead&) = delete;
  RenderAhead& operator=(const RenderAhead&) = delete;

  // Hands over the page file `file`, just written with `bytes`, as the next page.
  void add_page(std::string file, std::string bytes);

  // The document of the pages handed over, when `page_files` in `format` is what was drawn as
  // the class comment says; nullopt otherwise. Either way the render is over afterwards.
  std::optional<std::string> take_document(const std::vector<std::string>& page_files, DocumentFormat format);

 private:
  struct HandedPage {
    std::string file;
    std::string bytes;
  };
  enum class State { kTakingPages, kFinishing, kDropped, kDone };

  void draw_pages();
  bool files_hold_pages(const std::vector<std::string>& page_files) const;
  void drop();

  const DocumentFormat format_;
  const std::shared_ptr<FontFaces> faces_;  // the owner thread's
  std::mutex mutex_;
  std::condition_variable changed_;
  // Written by the owner only, under the lock; the thread reads a page it was given after
  // releasing the lock (a deque keeps its elements in place as it grows).
  std::deque<HandedPage> pages_;
  State state_ = State::kTakingPages;
  bool failed_ = false;                  // a page could not be read or drawn, or the document ended badly
  std::optional<std::string> document_;  // once kDone, when nothing failed
  std::future<void> drawing_;  // its thread's end
};

}  // namespace runtime::report
