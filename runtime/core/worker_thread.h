// The one way the program starts a thread of its own: with SIGINT, SIGTERM and SIGHUP blocked
// (InterruptionsBlocked), so that those signals always reach a thread that runs a form (or the
// batch's main thread) and two signals sent in a row count in the order sent.
#pragma once

#include <future>
#include <optional>
#include <type_traits>
#include <utility>

#include "runtime/core/interruption.h"
#include "runtime/core/run_clock.h"
#include "runtime/core/thread_parking.h"

namespace runtime {

// Runs `work` on a new thread and returns its future: get() gives what `work` returned (or
// throws what it threw), and the future's end waits for the thread, as std::async's does. The
// thread is parkable (runtime/core/thread_parking.h): a second signal stops it where it is
// before the leftovers are removed. It has the caller's moment (run_clock.h: MomentScope),
// so that what it writes for a run is dated as the run.
// Throws std::system_error when no thread can be started; the caller decides what to do
// without one.
template <class Work>
std::future<std::invoke_result_t<std::decay_t<Work>>> start_worker_thread(Work&& work) {
  const InterruptionsBlocked signals_to_the_caller;  // the new thread inherits the mask
  return std::async(std::launch::async, [work = std::forward<Work>(work), moment = scoped_moment()]() mutable {
    const ParkableThread parkable;
    std::optional<MomentScope> run_moment;
    if (moment) run_moment.emplace(*moment);
    return work();
  });
}

}  // namespace runtime
