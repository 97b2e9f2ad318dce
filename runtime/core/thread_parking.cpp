/*
 * Stops registered threads where they are, by signal. A ParkableThread puts its thread's id in a
 * slot of a fixed table; park_other_threads signals each occupied slot but the caller's and polls
 * until it is parked or freed. The handler marks the slot and never returns, so the interrupted
 * code does not resume. The slots are lock-free atomics because handlers use them.
 */
#include "runtime/core/thread_parking.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>

namespace runtime {
namespace {

// A batch has at most 32 workers, each with a spreadsheet thread and a drawing thread.
constexpr int kMostThreads = 256;

// A slot is free, or holds a running thread (its id), or a parked one.
struct ThreadSlot {
  std::atomic<pid_t> thread{0};
  std::atomic<bool> parked{false};
};

ThreadSlot g_threads[kMostThreads];
std::atomic<bool> g_installed{false};
std::atomic<bool> g_parking{false};
static_assert(std::atomic<pid_t>::is_always_lock_free, "the signal handlers read the slots");

int park_signal() { return SIGRTMIN + 4; }

pid_t this_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

[[noreturn]] void wait_for_the_end() {
  // pause returns after a handled signal, hence the loop.
  for (;;) pause();
}

void on_park(int) {
  const pid_t self = this_thread_id();
  for (ThreadSlot& slot : g_threads) {
    if (slot.thread.load() == self) slot.parked.store(true);
  }
  wait_for_the_end();
}

long microseconds_since(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative: from 1.9 s to 2.1 s it is 1000000 - 800000 = 200000.
  return (now.tv_sec - start.tv_sec) * 1000000L + (now.tv_nsec - start.tv_nsec) / 1000L;
}

}  // namespace

void install_thread_parking() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = on_park;
    sigfillset(&action.sa_mask);  // parked, the thread takes no other signal
    sigaction(park_signal(), &action, nullptr);
    g_installed.store(true);
  });
}

ParkableThread::ParkableThread() {
  const pid_t self = this_thread_id();
  for (int i = 0; i < kMostThreads; ++i) {
    pid_t expected = 0;
    if (!g_threads[i].thread.compare_exchange_strong(expected, self)) continue;
    g_threads[i].parked.store(false);
    slot_ = i;
    break;
  }
  // Parking began before this thread could be seen: it parks itself.
  if (g_parking.load()) {
    if (slot_ >= 0) g_threads[slot_].parked.store(true);
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, nullptr);
    wait_for_the_end();
  }
}

ParkableThread::~ParkableThread() {
  if (slot_ >= 0) g_threads[slot_].thread.store(0);
}

void park_other_threads(long limit_microseconds) {
  if (!g_installed.load()) return;
  // Set before the slots are read, while a new thread claims its slot before it reads the flag:
  // whichever comes second sees the other, so a thread with a slot is signalled or parks itself.
  g_parking.store(true);
  const pid_t self = this_thread_id();
  const pid_t process = getpid();
  for (ThreadSlot& slot : g_threads) {
    const pid_t thread = slot.thread.load();
    if (thread != 0 && thread != self) syscall(SYS_tgkill, process, thread, park_signal());
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (ThreadSlot& slot : g_threads) {
    for (;;) {
      const pid_t thread = slot.thread.load();
      if (thread == 0 || thread == self || slot.parked.load()) break;
      // One limit covers all the slots together, as start is taken once.
      if (microseconds_since(start) >= limit_microseconds) return;
    }
  }
}

}  // namespace runtime
