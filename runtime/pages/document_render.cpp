#include "runtime/pages/document_render.h"

#include <exception>
#include <system_error>

#include "runtime/core/worker_thread.h"
#include "runtime/pages/metafile.h"

namespace runtime::pages {

DocumentRender::DocumentRender(DocumentFormat format, Drawing drawing, FontFaces& faces, DocumentInfo info)
    : format_(format), info_(std::move(info)), faces_(faces) {
  if (drawing != Drawing::kAhead) return;
  try {
    drawing_ = start_worker_thread([this] { draw_on_thread(); });
  } catch (const std::system_error&) {
    // Without a thread of its own the pages wait for finish(), which draws the same bytes.
  }
}

DocumentRender::~DocumentRender() {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::kDone) state_ = State::kDropped;
    changed_.notify_all();
  }
  if (drawing_.valid()) drawing_.wait();
}

void DocumentRender::add_page(std::string file, std::string bytes) {
  ++pages_handed_;
  std::lock_guard lock(mutex_);
  if (state_ != State::kTakingPages) return;  // a page failed: the document ends with its error
  waiting_.push_back({std::move(file), std::move(bytes)});
  changed_.notify_one();
}

Status DocumentRender::draw(DocumentWriter& writer, const HandedPage& page) {
  Result<Page> read = read_metafile(page.bytes, page.file);
  if (!read) return read.status();
  return writer.add_page(*read, page.file);
}

void DocumentRender::draw_on_thread() {
  std::optional<Result<std::string>> drawn;
  std::exception_ptr fault;
  try {
    DocumentWriter writer(format_, faces_, info_);
    for (;;) {
      std::optional<HandedPage> page;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return state_ != State::kTakingPages || !waiting_.empty(); });
        if (state_ == State::kDropped) break;
        if (!waiting_.empty()) {
          page = std::move(waiting_.front());
          waiting_.pop_front();
        }
      }
      if (!page) {  // finishing, with every page drawn
        drawn = writer.finish();
        break;
      }
      if (Status status = draw(writer, *page); !status) {
        drawn = std::move(status);
        break;
      }
    }
  } catch (...) {
    fault = std::current_exception();
  }
  // The writer has ended (a surface dropped unfinished still ends its document) before the
  // owner hears of it.
  {
    std::lock_guard lock(mutex_);
    drawn_ = std::move(drawn);
    waiting_.clear();
    if (state_ != State::kDropped) state_ = State::kDone;
    changed_.notify_all();
  }
  // Thrown again by finish(), on the owner's thread, as if it had drawn there.
  if (fault) std::rethrow_exception(fault);
}

Result<std::string> DocumentRender::finish() {
  if (finished_) return Status::error("El documento ya se terminó");
  finished_ = true;
  if (!drawing_.valid()) {
    std::deque<HandedPage> pages;
    {
      std::lock_guard lock(mutex_);
      pages.swap(waiting_);
      state_ = State::kDone;
    }
    DocumentWriter writer(format_, faces_, info_);
    for (const HandedPage& page : pages) {
      if (Status status = draw(writer, page); !status) return status;
    }
    return writer.finish();
  }
  std::optional<Result<std::string>> drawn;
  {
    std::unique_lock lock(mutex_);
    if (state_ == State::kTakingPages) {
      state_ = State::kFinishing;
      changed_.notify_all();
    }
    changed_.wait(lock, [&] { return state_ == State::kDone; });
    drawn = std::move(drawn_);
  }
  drawing_.get();  // the thread's end, or what it threw
  return std::move(*drawn);
}

}  // namespace runtime::pages
