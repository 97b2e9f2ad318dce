// The document a report's pages print as: each page, as the report ends it, drawn into one PDF
// or PostScript document. This is the one way a printed document is made.
//
// Each page is handed over with the bytes of its page file, read as the file would be read, and
// drawn through DocumentWriter. Drawn ahead, a thread of the render's own draws each page as it
// comes while the report composes the next, so that printing has only the last page and the
// document's end left to wait for; otherwise (or when that thread cannot start) the pages are
// kept and finish() draws them on the caller's thread. Either way the document is the same
// bytes, and a page that cannot be read or drawn ends it with an error naming its file.
//
// The render writes no file. Dropping it unfinished (a preview closed without printing, a
// report released by a halt or an error) stops its thread after the page it is drawing; the
// destructor joins the thread. One owner thread calls the members; the drawing thread draws
// with the faces the render was given (its report's, cairo_fonts.h), which outlive it.
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/core/status.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/document_writer.h"

namespace runtime::pages {

class DocumentRender {
 public:
  enum class Drawing { kAhead, kAtFinish };

  // Draws with `faces` (its report's), which must outlive it. The document says `info` of
  // itself (document_writer.h).
  DocumentRender(DocumentFormat format, Drawing drawing, FontFaces& faces, DocumentInfo info = {});
  // Drops the document and waits for the thread.
  ~DocumentRender();
  DocumentRender(const DocumentRender&) = delete;
  DocumentRender& operator=(const DocumentRender&) = delete;

  DocumentFormat format() const { return format_; }
  // The pages handed over.
  int pages() const { return pages_handed_; }

  // Hands over the next page: `bytes` as written to the page file `file`.
  void add_page(std::string file, std::string bytes);

  // The document of every page handed over, once they are drawn; the error of the first page
  // that could not be read or drawn, or of the document's end. Called once: the render takes no
  // more pages afterwards.
  Result<std::string> finish();

 private:
  struct HandedPage {
    std::string file;
    std::string bytes;
  };
  enum class State { kTakingPages, kFinishing, kDropped, kDone };

  void draw_on_thread();
  // Draws `page` as the next page of `writer`.
  static Status draw(DocumentWriter& writer, const HandedPage& page);

  const DocumentFormat format_;
  const DocumentInfo info_;
  FontFaces& faces_;
  int pages_handed_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<HandedPage> waiting_;  // handed over, not yet drawn
  State state_ = State::kTakingPages;
  std::optional<Result<std::string>> drawn_;  // the thread's document or error, once kDone
  bool finished_ = false;
  std::future<void> drawing_;  // the thread's end, with what it threw
};

}  // namespace runtime::pages
