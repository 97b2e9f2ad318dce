// List<Row>: an in-memory list without a key, with one row buffer.
//
// The row buffer is the list object itself: List derives from Row, so the buffer's fields are
// the list's own members (QDATA.COL01 is the buffer's first column). Reading a row copies it
// into the buffer and makes it the current row; appending and updating copy the buffer into
// the list. Fields a caller does not assign keep what the buffer held before.
//
// Current row: the row last read by get() or added by append(); none after empty().
// A failed get() changes neither the buffer nor the current row.
//
// Row must be default-constructible and copyable, and its default value must be its cleared
// value (texts blank, numbers zero). A list is a plain object of one thread; not synchronised.
#pragma once

#include <cassert>
#include <cstddef>
#include <optional>
#include <vector>

namespace runtime {

template <class Row>
class List : public Row {
 public:
  List() = default;

  // Number of rows.
  size_t count() const { return rows_.size(); }

  // Adds a copy of the buffer as the new last row, which becomes the current row.
  void append() {
    rows_.push_back(buffer());
    current_ = rows_.size() - 1;
  }

  // Copies the row at 1-based `position` into the buffer and makes it the current row.
  // Returns false, touching nothing, when there is no such row.
  bool get(size_t position) {
    if (position < 1 || position > rows_.size()) return false;
    current_ = position - 1;
    buffer() = rows_[*current_];
    return true;
  }

  // Writes the buffer over the current row. Precondition: there is a current row.
  void update() {
    assert(current_ && "update without a current row");
    rows_[*current_] = buffer();
  }

  // Removes all rows; afterwards there is no current row. The buffer is kept.
  void empty() {
    rows_.clear();
    current_.reset();
  }

  // Sets every text of the buffer to blanks and every number to zero.
  void clear_buffer() { buffer() = Row(); }

  Row& buffer() { return *this; }
  const Row& buffer() const { return *this; }

 private:
  std::vector<Row> rows_;
  std::optional<size_t> current_;  // 0-based
};

}  // namespace runtime
