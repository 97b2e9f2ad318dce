#include "runtime/core/interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

#include "runtime/core/leftovers.h"
#include "runtime/core/outcome.h"
#include "runtime/core/stop.h"
#include "runtime/core/thread_parking.h"

namespace runtime {
namespace {

std::atomic<int> g_signal{0};
int g_wake[2] = {-1, -1};  // a pipe: the handler writes, waits poll the read end
std::atomic<bool> g_draining{false};  // a service: the first signal only drains it
std::atomic<int> g_drain{0};
int g_drain_wake[2] = {-1, -1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes it");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads it");

// The second signal: the operator does not want to wait.
[[noreturn]] void end_at_once(int signal_number) {
  // The other threads are stopped first, so that none makes a file after the removal.
  park_other_threads(200000);
  remove_leftovers_now();
  _exit(exit_code(signal_outcome(signal_number)));
}

void wake(const int (&pipe_ends)[2]) {
  const int saved = errno;
  if (pipe_ends[1] >= 0) {
    const char byte = 1;
    (void)!write(pipe_ends[1], &byte, 1);
  }
  errno = saved;
}

void on_signal(int signal_number) {
  int expected = 0;
  if (g_draining.load()) {
    if (!g_drain.compare_exchange_strong(expected, signal_number)) end_at_once(signal_number);
    wake(g_drain_wake);
    return;
  }
  if (!g_signal.compare_exchange_strong(expected, signal_number)) end_at_once(signal_number);
  wake(g_wake);
}

}  // namespace

void catch_interruptions() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    install_thread_parking();
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // The other two are blocked while one is handled, so a second one waits for the first
    // handler to return and is then the second signal.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal_number);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
  });
}

int interruption_signal() { return g_signal.load(); }

const char* interruption_message(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "Ejecución interrumpida con Ctrl-C (SIGINT): no queda nada a medio escribir.";
    case SIGHUP: return "Ejecución terminada por la señal SIGHUP: no queda nada a medio escribir.";
    default: return "Ejecución terminada por la señal SIGTERM: no queda nada a medio escribir.";
  }
}

void check_interruption() {
  const int signal_number = g_signal.load();
  if (signal_number != 0) stop(signal_outcome(signal_number), interruption_message(signal_number));
}

int interruption_fd() { return g_wake[0]; }

void drain_on_interruption() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (pipe2(g_drain_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_drain_wake[0] = g_drain_wake[1] = -1;
    g_draining.store(true);
  });
  catch_interruptions();
}

int drain_signal() { return g_drain.load(); }

int drain_fd() { return g_drain_wake[0]; }

InterruptionsBlocked::InterruptionsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signal_number);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

InterruptionsBlocked::~InterruptionsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace runtime
