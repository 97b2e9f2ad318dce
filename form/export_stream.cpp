/*
 * Passes rows between two threads through two vectors: push fills waiting_ under the mutex, and
 * load_row swaps that whole batch into taken_ and serves it without locking.
 */
#include "form/export_stream.h"

namespace form {

void ExportStream::push(const QdataRow& row) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    if (closed_) return;
    waiting_.push_back(row);
    wake = reader_waits_;
  }
  if (wake) pushed_.notify_one();
}

void ExportStream::close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  pushed_.notify_all();
}

size_t ExportStream::row_count() const {
  const std::lock_guard lock(mutex_);
  return loaded_ + (taken_.size() - next_taken_) + waiting_.size();
}

bool ExportStream::load_row(size_t position) {
  if (position != loaded_ + 1) return false;  // rows are read once, in order
  if (next_taken_ == taken_.size()) {
    taken_.clear();
    next_taken_ = 0;
    std::unique_lock lock(mutex_);
    reader_waits_ = true;
    pushed_.wait(lock, [&] { return !waiting_.empty() || closed_; });
    reader_waits_ = false;
    // Empty here means closed and drained; rows pushed before the close are still delivered first.
    if (waiting_.empty()) return false;
    taken_.swap(waiting_);
  }
  buffer_.buffer() = taken_[next_taken_++];
  ++loaded_;
  return true;
}

}  // namespace form
