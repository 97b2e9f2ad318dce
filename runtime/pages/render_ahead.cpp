/*
 * Draws pages into one document on a worker thread while the owner is still handing pages over.
 * Pages go into a queue that the worker feeds to a DocumentWriter in order; the owner compares
 * that queue with the files to print before it asks for the end and waits. One condition variable
 * serves both directions: new pages and state changes wake the worker, the result wakes the owner.
 */
#include "runtime/pages/render_ahead.h"

#include <cstdio>
#include <system_error>

#include "runtime/core/worker_thread.h"
#include "runtime/pages/metafile.h"

namespace runtime::report {
namespace {

// Whether the file at `path` holds exactly `bytes`.
bool file_holds(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string held;
  held.resize(bytes.size() + 1);  // one byte more tells a longer file
  const size_t n = std::fread(held.data(), 1, held.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // For 100 expected bytes the read asks for 101: a longer file gives 101 and a shorter one under
  // 100, so both fail on size.
  return !failed && n == bytes.size() && held.compare(0, n, bytes) == 0;
}

}  // namespace

RenderAhead::RenderAhead(DocumentFormat format) : format_(format), faces_(this_thread_font_faces()) {
  try {
    drawing_ = start_worker_thread([this] { draw_pages(); });
  } catch (const std::system_error&) {
    // With no worker, kDone makes add_page ignore pages, and the empty queue makes take_document
    // return nullopt without waiting.
    failed_ = true;
    state_ = State::kDone;
  }
}

RenderAhead::~RenderAhead() {
  drop();
  // If the thread never started, the future has no state and must not be waited on.
  if (drawing_.valid()) drawing_.wait();
}

void RenderAhead::add_page(std::string file, std::string bytes) {
  std::lock_guard lock(mutex_);
  if (state_ != State::kTakingPages) return;
  pages_.push_back({std::move(file), std::move(bytes)});
  changed_.notify_one();
}

void RenderAhead::draw_pages() {
  const DrawingWithFontsOf owner_fonts(faces_);
  std::optional<DocumentWriter> writer;
  std::optional<std::string> document;
  bool drawn = true;
  try {
    writer.emplace(format_);
    size_t next = 0;
    for (;;) {
      const HandedPage* page = nullptr;
      {
        std::unique_lock lock(mutex_);
        // A drop wins over queued pages, but finishing does not: with three pages queued and
        // `next` at 2, the third is still drawn, and only the following pass leaves `page` null.
        changed_.wait(lock, [&] { return state_ != State::kTakingPages || next < pages_.size(); });
        if (state_ == State::kDropped) break;
        if (next < pages_.size()) page = &pages_[next++];
      }
      if (page == nullptr) {  // finishing, with every page drawn
        Result<std::string> finished = writer->finish();
        drawn = finished.is_ok();
        if (drawn) document = std::move(*finished);
        break;
      }
      // Read as read_metafile_file reads the file; a fault is left for the printer to tell.
      Result<Page> read = read_metafile(page->bytes);
      if (!read || !writer->add_page(*read, page->file)) {
        drawn = false;
        break;
      }
    }
  } catch (...) {
    drawn = false;
  }
  // Without the lock: a surface dropped unfinished still ends its document as it goes.
  writer.reset();
  std::lock_guard lock(mutex_);
  failed_ = !drawn;
  document_ = std::move(document);
  if (state_ != State::kDropped) state_ = State::kDone;
  changed_.notify_all();
}

bool RenderAhead::files_hold_pages(const std::vector<std::string>& page_files) const {
  // Only the owner adds pages, so it reads them without the lock.
  if (page_files.size() != pages_.size()) return false;
  for (size_t i = 0; i < page_files.size(); ++i) {
    if (page_files[i] != pages_[i].file || !file_holds(page_files[i], pages_[i].bytes)) return false;
  }
  return true;
}

std::optional<std::string> RenderAhead::take_document(const std::vector<std::string>& page_files,
                                                      DocumentFormat format) {
  // Compared before taking the lock, so the worker can keep drawing while the files are read.
  if (format != format_ || pages_.empty() || !files_hold_pages(page_files)) {
    drop();
    return std::nullopt;
  }
  std::unique_lock lock(mutex_);
  if (state_ == State::kTakingPages) {
    state_ = State::kFinishing;
    changed_.notify_all();
  }
  changed_.wait(lock, [&] { return state_ == State::kDone || state_ == State::kDropped; });
  std::optional<std::string> document;
  if (state_ == State::kDone && !failed_) document = std::move(document_);
  document_.reset();
  // A second call then passes the wait at once and gets nullopt.
  state_ = State::kDropped;
  return document;
}

void RenderAhead::drop() {
  std::lock_guard lock(mutex_);
  if (state_ == State::kDone) return;
  state_ = State::kDropped;
  changed_.notify_all();
}

}  // namespace runtime::report
