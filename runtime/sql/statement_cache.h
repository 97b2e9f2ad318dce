// StatementCache: a connection's prepared statements, found by their text, at most `capacity`
// of them. A run sends a few texts over and over (keyed gets, the calendar statement of each
// year) and some only once (the ledger statement names its loan), so a cache that kept every
// text would grow with every loan a process prints; past the capacity the statement used
// longest ago is let go, unless a cursor still reads it.
//
// `Entry` is the driver's own record of a statement; entries stay where they are (a pointer
// to one stays valid) until they are taken out. One connection, one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace runtime::sql {

template <class Entry>
class StatementCache {
 public:
  explicit StatementCache(size_t capacity) : capacity_(capacity) {}

  // The entry of `text`, marked as just used; null when there is none.
  Entry* find(std::string_view text) {
    auto found = slots_.find(text);
    if (found == slots_.end()) return nullptr;
    found->second.used = ++clock_;
    return &found->second.entry;
  }

  // Keeps `entry` for `text` (which must not be kept already), marked as just used.
  Entry& insert(std::string_view text, Entry entry) {
    Slot& slot = slots_.emplace(std::string(text), Slot{std::move(entry), ++clock_}).first->second;
    return slot.entry;
  }

  // When more than `capacity` entries are kept, takes out the one used longest ago for which
  // `can_go` holds and returns it, for the driver to release; nullopt otherwise.
  std::optional<Entry> take_overflow(const std::function<bool(const Entry&)>& can_go) {
    if (slots_.size() <= capacity_) return std::nullopt;
    auto oldest = slots_.end();
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if (can_go(it->second.entry) && (oldest == slots_.end() || it->second.used < oldest->second.used)) oldest = it;
    }
    if (oldest == slots_.end()) return std::nullopt;
    std::optional<Entry> taken(std::move(oldest->second.entry));
    slots_.erase(oldest);
    return taken;
  }

  size_t size() const { return slots_.size(); }

  // Calls `visit` on every entry, for the driver to release them all.
  void for_each(const std::function<void(Entry&)>& visit) {
    for (auto& [text, slot] : slots_) visit(slot.entry);
  }

 private:
  struct Slot {
    Entry entry;
    uint64_t used = 0;
  };
  // Texts as keys, found without making a string of the text sought.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  size_t capacity_;
  uint64_t clock_ = 0;
  std::unordered_map<std::string, Slot, TextHash, std::equal_to<>> slots_;
};

}  // namespace runtime::sql
