#include "runtime/core/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace runtime {
namespace {

// A slot is free, being written, being made (its path registered, the file or folder being
// created by its owner), holding a path, or removed (still its owner's, who frees it: freed
// here, it could be reused by another registration that the owner's release would end).
enum SlotState : int { kFree = 0, kWriting = 1, kHeld = 2, kRemoved = 3, kMaking = 4 };

struct Slot {
  std::atomic<int> state{kFree};
  std::atomic<pid_t> maker{0};  // the thread making the path, while kMaking
  Leftover::Kind kind = Leftover::Kind::kFile;
  char path[kMaxLeftoverPath] = {};
};

Slot g_slots[kMaxLeftovers];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");
// Set once the removal has begun: no file is made after it (a thread that would make one waits
// for the end of the process instead), so none is made behind the removal's back.
std::atomic<bool> g_removing{false};

pid_t this_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Waits for the process to end: the removal has begun and the process is ending.
[[noreturn]] void wait_for_the_end() {
  for (;;) pause();
}

// Removes the files of the folder open as `folder` with the system calls a signal handler may
// use (readdir is not one of them), and, with `inner_folders`, each folder in it with its
// files (a host's scratch folder holds the page folder its reports keep there).
void remove_files_in(int folder, bool inner_folders) {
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
      if (!dots && unlinkat(folder, entry->name, 0) != 0 && inner_folders && (errno == EISDIR || errno == EPERM)) {
        const int inner = openat(folder, entry->name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (inner >= 0) {
          remove_files_in(inner, false);
          close(inner);
        }
        unlinkat(folder, entry->name, AT_REMOVEDIR);
      }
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
  // A file put in the folder between its emptying and its removal (by a call that was already
  // under way in a thread being parked) is removed on another pass.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (folder >= 0) {
      lseek(folder, 0, SEEK_SET);
      remove_files_in(folder, true);
    }
    if (rmdir(slot.path) == 0 || errno != ENOTEMPTY) break;
  }
  if (folder >= 0) close(folder);
}

void remove_all() {
  g_removing.store(true);
  const pid_t self = this_thread_id();
  for (Slot& slot : g_slots) {
    // A path another thread is making is waited for (a file's open, a folder's mkdir: short);
    // one this thread was making when the signal came is removed as it is, made or not.
    for (long waited = 0; slot.state.load() == kMaking && slot.maker.load() != self && waited < 100000000; ++waited) {
    }
    int expected = slot.state.load();
    if (expected != kHeld && expected != kMaking) continue;
    if (!slot.state.compare_exchange_strong(expected, kWriting)) continue;
    remove_path(slot);
    slot.state.store(kRemoved);
  }
}

void remove_at_exit() { remove_leftovers_now(); }

}  // namespace

Leftover::Leftover(std::string_view path, Kind kind) : Leftover(path, kind, false) {}

Leftover Leftover::before_making(std::string_view path, Kind kind) { return Leftover(path, kind, true); }

Leftover::Leftover(std::string_view path, Kind kind, bool making) {
  if (path.empty() || path.size() >= kMaxLeftoverPath) return;
  static const bool at_exit = std::atexit(remove_at_exit) == 0;
  (void)at_exit;
  for (size_t i = 0; i < kMaxLeftovers; ++i) {
    Slot& slot = g_slots[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kWriting)) continue;
    slot.kind = kind;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    slot.maker.store(making ? this_thread_id() : 0);
    slot.state.store(making ? kMaking : kHeld);
    slot_ = static_cast<int>(i);
    // Either the removal sees this slot (and waits for the making), or this sees the removal
    // begun and makes nothing: both are sequentially consistent.
    if (making && g_removing.load()) {
      slot.state.store(kHeld);  // nothing made: the removal need not wait for it
      wait_for_the_end();
    }
    return;
  }
}

void Leftover::made() {
  if (slot_ < 0) return;
  int expected = kMaking;
  g_slots[slot_].state.compare_exchange_strong(expected, kHeld);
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

std::string make_leftover_folder(std::string_view root, std::string_view prefix, Leftover& leftover) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The letters of a folder name, drawn from an engine of the thread's own: it holds no run's
  // state (any draw serves any run, and mkdir's refusal of a name in use is what keeps names
  // apart), so it belongs to no session, and per thread it needs no lock beside the registry.
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = std::string(root) + "/" + std::string(prefix);
    for (int i = 0; i < 6; ++i) path += kLetters[random() % (sizeof kLetters - 1)];
    leftover = Leftover::before_making(path, Leftover::Kind::kFolder);
    if (mkdir(path.c_str(), 0700) == 0) {
      leftover.made();
      return path;
    }
    const int error = errno;
    leftover.release();
    if (error != EEXIST) {
      errno = error;
      return {};
    }
  }
  errno = EEXIST;
  return {};
}

void remove_leftovers_now() { remove_all(); }

}  // namespace runtime
