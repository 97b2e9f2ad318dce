// KeyedList<Row, &Row::KEY>: an in-memory list kept in ascending order of one field of its
// rows, with one row buffer.
//
// As with List, the row buffer is the list object itself (QLI.FECHA is the buffer's date).
// Rows with equal keys may coexist: a new row goes after the rows of an equal key, so rows of
// one key stay in the order they were added. Keys compare as in ListKey (text without
// trailing blanks, or numbers).
//
// Current row: the row last found by find(), read by get() or inserted by add(); none after
// empty(). A find() that misses and a get() out of range change neither the buffer nor the
// current row. update() writes the buffer over the current row; if the buffer's key differs
// from that row's key, the row moves to its place in key order (after the rows of an equal
// key) and stays the current row, so the order always holds.
//
// Cost: find is O(log n); add is O(1) (amortized) for a row whose key is not below the last
// row's, as the schedule adds them, and otherwise O(log n) plus a move of the positions after
// it (one index each); get is O(1); update is O(1) when the key stays, O(log n) plus such a
// move when it changes.
//
// The rows are kept in arrival order, with their keys, in one vector; a second vector holds
// their indices in key order (rows of an equal key in arrival order). No row is removed
// except by empty(). Row must be default-constructible and copyable, its default value being
// its cleared value. A list is a plain object of one thread; not synchronised. It is neither
// copied nor moved, to match the list objects it stands for.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/lists/list_key.h"

namespace runtime {

namespace list_detail {
template <class MemberPointer>
struct MemberField;
template <class Class, class Field>
struct MemberField<Field Class::*> {
  using Type = Field;
};
}  // namespace list_detail

template <class Row, auto KeyMember>
class KeyedList : public Row {
  using Field = typename list_detail::MemberField<decltype(KeyMember)>::Type;
  using Key = typename ListKey<Field>::Type;
  struct Stored {
    Key key;
    Row row;
  };

 public:
  KeyedList() = default;
  KeyedList(const KeyedList&) = delete;
  KeyedList& operator=(const KeyedList&) = delete;

  // Number of rows.
  size_t count() const { return order_.size(); }

  // Looks for a row whose key equals the buffer's key (the first such row when there are
  // several). Returns true iff found; the row is then copied into the buffer and made current.
  bool find() {
    const Key key = buffer_key();
    const auto it = std::lower_bound(order_.begin(), order_.end(), key,
                                     [this](size_t row, const Key& k) { return stored_[row].key < k; });
    if (it == order_.end() || !(stored_[*it].key == key)) return false;
    make_current(*it);
    return true;
  }

  // Inserts a copy of the buffer at its place in ascending key order, after any rows of an
  // equal key. The new row becomes the current row.
  void add() {
    stored_.push_back(Stored{buffer_key(), buffer()});
    current_ = stored_.size() - 1;
    has_current_ = true;
    place(current_);
  }

  // Makes room for `rows` rows in all, so that adding up to them moves no row already there.
  void reserve(size_t rows) {
    stored_.reserve(rows);
    order_.reserve(rows);
  }

  // Copies the row at 1-based `position` into the buffer and makes it the current row.
  // Returns false, touching nothing, when there is no such row.
  bool get(size_t position) {
    if (position < 1 || position > order_.size()) return false;
    make_current(order_[position - 1]);
    return true;
  }

  // Writes the buffer over the current row; a row whose key changed moves to its new place.
  // Precondition: there is a current row.
  void update() {
    assert(has_current_ && "update without a current row");
    Stored& current = stored_[current_];
    Key key = buffer_key();
    if (current.key == key) {
      current.row = buffer();
      return;
    }
    // Its place among the rows of its old key, which are in arrival order.
    auto first = std::lower_bound(order_.begin(), order_.end(), current.key,
                                  [this](size_t row, const Key& k) { return stored_[row].key < k; });
    order_.erase(std::find(first, order_.end(), current_));
    current.key = std::move(key);
    current.row = buffer();
    place(current_);
  }

  // Removes all rows; afterwards there is no current row. The buffer is kept.
  void empty() {
    stored_.clear();
    order_.clear();
    has_current_ = false;
  }

  // Sets every text of the buffer to blanks and every number to zero.
  void clear_buffer() { buffer() = Row(); }

  Row& buffer() { return *this; }
  const Row& buffer() const { return *this; }

 private:
  Key buffer_key() const { return ListKey<Field>::of(buffer().*KeyMember); }

  void make_current(size_t row) {
    current_ = row;
    has_current_ = true;
    buffer() = stored_[row].row;
  }

  // Puts the stored row `row` into the key order, after the rows of an equal key.
  void place(size_t row) {
    const Key& key = stored_[row].key;
    if (order_.empty() || !(key < stored_[order_.back()].key)) {
      order_.push_back(row);
      return;
    }
    const auto after = std::upper_bound(order_.begin(), order_.end(), key,
                                        [this](const Key& k, size_t other) { return k < stored_[other].key; });
    order_.insert(after, row);
  }

  std::vector<Stored> stored_;  // every row, in arrival order
  std::vector<size_t> order_;   // indices into stored_, in key order
  size_t current_ = 0;          // index into stored_
  bool has_current_ = false;
};

}  // namespace runtime
