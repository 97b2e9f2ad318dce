// ExportStream: the export rows on their way from the thread that prints the form to the
// thread that writes the spreadsheet, so the sheet is written while the form prints instead
// of after it. The printing side pushes each row as its band prints and closes the stream at
// the end; the writing side reads the rows in order through the export's row interface
// (appdata::delivery::ExportRows), taking at once every row pushed so far, and waits only when it has
// caught up with the printing (the only time a push wakes it).
//
// push and close from one thread, load_row from another; the rest of the row interface on the
// reading thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

#include "appdata/delivery/export_lists.h"
#include "form/export_rows.h"

namespace form {

class ExportStream : public appdata::delivery::ExportRows {
 public:
  ExportStream() = default;
  ExportStream(const ExportStream&) = delete;
  ExportStream& operator=(const ExportStream&) = delete;

  // Hands `row` on; after close, a row is dropped.
  void push(const QdataRow& row);
  // No row follows: a reader waiting for one gets none.
  void close();

  // The rows pushed so far.
  size_t row_count() const override;
  // Waits until row `position` (counted from 1, asked in order) is pushed or the stream is
  // closed; loads it into the buffer, or returns false when the stream closed before it.
  bool load_row(size_t position) override;
  std::span<const appdata::FieldRef> row_fields() const override { return buffer_.row_fields(); }

 private:
  Qdata buffer_;  // the reader's row buffer and its field table; its list stays empty
  mutable std::mutex mutex_;
  std::condition_variable pushed_;
  std::vector<QdataRow> waiting_;  // pushed, not yet taken by the reader
  bool closed_ = false;
  bool reader_waits_ = false;
  // The reader's side, touched by load_row alone: the rows taken, and how far it has loaded.
  std::vector<QdataRow> taken_;
  size_t next_taken_ = 0;
  size_t loaded_ = 0;
};

}  // namespace form
