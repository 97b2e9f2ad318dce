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
// Cost: find, add and update are O(log n); get is O(log n), and O(1) when it reads the row
// after the one read last with no add, empty or key change in between (a walk 1..n).
//
// The rows live in an order-statistics tree (GNU libstdc++ policy-based tree) of
// (key, sequence) pairs; the sequence number orders rows of an equal key by arrival.
// Row must be default-constructible and copyable, its default value being its cleared value.
// A list is a plain object of one thread; not synchronised. It is neither copied nor moved,
// because it keeps positions into its own tree.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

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
  using Slot = std::pair<Key, uint64_t>;  // key, then arrival
  using Tree = __gnu_pbds::tree<Slot, Row, std::less<Slot>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  using Iterator = typename Tree::iterator;

 public:
  KeyedList() = default;
  KeyedList(const KeyedList&) = delete;
  KeyedList& operator=(const KeyedList&) = delete;

  // Number of rows.
  size_t count() const { return rows_.size(); }

  // Looks for a row whose key equals the buffer's key (the first such row when there are
  // several). Returns true iff found; the row is then copied into the buffer and made current.
  bool find() {
    const Key key = buffer_key();
    const Iterator it = rows_.lower_bound(Slot(key, 0));
    if (it == rows_.end() || !(it->first.first == key)) return false;
    make_current(it);
    return true;
  }

  // Inserts a copy of the buffer at its place in ascending key order, after any rows of an
  // equal key. The new row becomes the current row.
  void add() {
    current_ = insert_buffer();
    has_current_ = true;
  }

  // Copies the row at 1-based `position` into the buffer and makes it the current row.
  // Returns false, touching nothing, when there is no such row.
  bool get(size_t position) {
    if (position < 1 || position > rows_.size()) return false;
    Iterator it;
    if (has_cursor_ && position == cursor_position_ + 1) {
      it = std::next(cursor_);
    } else if (has_cursor_ && position == cursor_position_) {
      it = cursor_;
    } else {
      it = rows_.find_by_order(position - 1);
    }
    cursor_ = it;
    cursor_position_ = position;
    has_cursor_ = true;
    make_current(it);
    return true;
  }

  // Writes the buffer over the current row; a row whose key changed moves to its new place.
  // Precondition: there is a current row.
  void update() {
    assert(has_current_ && "update without a current row");
    if (current_->first.first == buffer_key()) {
      current_->second = buffer();
      return;
    }
    rows_.erase(current_);
    current_ = insert_buffer();
  }

  // Removes all rows; afterwards there is no current row. The buffer is kept.
  void empty() {
    rows_.clear();
    has_current_ = false;
    has_cursor_ = false;
  }

  // Sets every text of the buffer to blanks and every number to zero.
  void clear_buffer() { buffer() = Row(); }

  Row& buffer() { return *this; }
  const Row& buffer() const { return *this; }

 private:
  Key buffer_key() const { return ListKey<Field>::of(buffer().*KeyMember); }

  void make_current(Iterator it) {
    current_ = it;
    has_current_ = true;
    buffer() = it->second;
  }

  // Positions shift when a row is inserted or removed, so the walk cursor is dropped.
  Iterator insert_buffer() {
    has_cursor_ = false;
    return rows_.insert(std::make_pair(Slot(buffer_key(), next_arrival_++), buffer())).first;
  }

  Tree rows_;
  uint64_t next_arrival_ = 0;
  Iterator current_;
  bool has_current_ = false;
  Iterator cursor_;  // the row read last by get(), at cursor_position_
  size_t cursor_position_ = 0;
  bool has_cursor_ = false;
};

}  // namespace runtime
