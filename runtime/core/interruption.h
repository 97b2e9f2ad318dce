// Interruptions: SIGINT (Ctrl-C), SIGTERM and SIGHUP ask a run to end.
//
// After catch_interruptions(), the first such signal is noted and nothing else: the run ends
// at its next interruption point, where check_interruption() halts it (runtime/core/stop.h)
// with the outcome of the signal (130, 143, 129), so it unwinds like any halt: the exit step
// runs, the page folder and every temporary file are removed, no file is left half-written
// under its final name. Waits that block (a preview, a dialog) watch interruption_fd() to
// wake up. A second signal ends the process at once, with the exit code of that signal, after
// stopping the program's other threads where they are (runtime/core/thread_parking.h) and
// removing the registered leftovers (runtime/core/leftovers.h).
//
// The state is per process; every function is safe from any thread.
#pragma once

#include <signal.h>

namespace runtime {

// Installs the handlers of SIGINT, SIGTERM and SIGHUP (once; later calls do nothing).
void catch_interruptions();

// The signal that asked the process to end, or 0.
int interruption_signal();

// Halts the run with the interruption's outcome and message when a signal asked to end;
// returns otherwise. The points that call it are the places where a run may end early.
void check_interruption();

// The message of an interruption by `signal_number`, in Spanish.
const char* interruption_message(int signal_number);

// A descriptor that becomes readable when a signal asks to end (poll it beside the wait's own
// descriptors); -1 before catch_interruptions().
int interruption_fd();

// For a service, which must finish the requests in flight: installs the handlers (as
// catch_interruptions) so that the first signal asks the service to stop taking work instead
// of the runs to end. It is told by drain_signal() and makes drain_fd() readable, while
// interruption_signal() stays 0 and check_interruption() returns, so runs in flight complete.
// A second signal still ends the process at once. Called before catch_interruptions().
void drain_on_interruption();

// The signal that asked the service to stop taking work, or 0.
int drain_signal();

// A descriptor that becomes readable when a signal asks the service to stop taking work; -1
// before drain_on_interruption().
int drain_fd();

// While it lives, SIGINT, SIGTERM and SIGHUP are blocked in the calling thread, and so in every
// thread started meanwhile, which inherits the mask: worker threads started under it leave
// those signals to the thread that runs the form. Were two signals sent in a row taken by two
// threads at once, either could count as the first, and the run could end with the code of the
// signal sent first instead of the second. start_worker_thread (worker_thread.h) holds one
// around every thread the program starts.
class InterruptionsBlocked {
 public:
  InterruptionsBlocked();
  ~InterruptionsBlocked();
  InterruptionsBlocked(const InterruptionsBlocked&) = delete;
  InterruptionsBlocked& operator=(const InterruptionsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace runtime
