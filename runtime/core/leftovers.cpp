#include "runtime/core/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace runtime {
namespace {

// A slot is free, being written, holding a path, or removed (still its owner's, who frees it:
// freed here, it could be reused by another registration that the owner's release would end).
enum SlotState : int { kFree = 0, kWriting = 1, kHeld = 2, kRemoved = 3 };

struct Slot {
  std::atomic<int> state{kFree};
  Leftover::Kind kind = Leftover::Kind::kFile;
  char path[kMaxLeftoverPath] = {};
};

Slot g_slots[kMaxLeftovers];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

// Removes the files of the folder open as `folder` with the system calls a signal handler may
// use (readdir is not one of them).
void remove_files_in(int folder) {
  alignas(8) char entries[4096];
  for (;;) {
    const long n = syscall(SYS_getdents64, folder, entries, sizeof entries);
    if (n <= 0) return;
    for (long at = 0; at < n;) {
      struct Entry {
        uint64_t inode;
        int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const auto* entry = reinterpret_cast<const Entry*>(entries + at);
      const bool dots = entry->name[0] == '.' &&
                        (entry->name[1] == '\0' || (entry->name[1] == '.' && entry->name[2] == '\0'));
      if (!dots) unlinkat(folder, entry->name, 0);
      at += entry->length;
    }
  }
}

void remove_path(const Slot& slot) {
  if (slot.kind == Leftover::Kind::kFile) {
    unlink(slot.path);
    return;
  }
  const int folder = open(slot.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (folder >= 0) {
    remove_files_in(folder);
    close(folder);
  }
  rmdir(slot.path);
}

void remove_at_exit() { remove_leftovers_now(); }

}  // namespace

Leftover::Leftover(std::string_view path, Kind kind) {
  if (path.empty() || path.size() >= kMaxLeftoverPath) return;
  static const bool at_exit = std::atexit(remove_at_exit) == 0;
  (void)at_exit;
  for (size_t i = 0; i < kMaxLeftovers; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kWriting)) continue;
    g_slots[i].kind = kind;
    std::memcpy(g_slots[i].path, path.data(), path.size());
    g_slots[i].path[path.size()] = '\0';
    g_slots[i].state.store(kHeld);
    slot_ = static_cast<int>(i);
    return;
  }
}

Leftover::Leftover(Leftover&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

Leftover& Leftover::operator=(Leftover&& other) noexcept {
  if (this != &other) {
    release();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void Leftover::release() {
  if (slot_ < 0) return;
  g_slots[std::exchange(slot_, -1)].state.store(kFree);
}

void remove_leftovers_now() {
  for (Slot& slot : g_slots) {
    int expected = kHeld;
    if (!slot.state.compare_exchange_strong(expected, kWriting)) continue;
    remove_path(slot);
    slot.state.store(kRemoved);
  }
}

}  // namespace runtime
