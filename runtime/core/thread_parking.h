// Parking: the second interrupting signal stops the program's other threads where they are
// before it removes the leftovers, so that none of them makes a file behind the removal's back
// (a library writing its temporary files, a page written into the page folder just emptied)
// in the moment before the process ends.
//
// The threads the program starts (runtime/core/worker_thread.h) are parkable while they run.
// park_other_threads() sends each a signal of its own whose handler notes that the thread
// stopped and waits there for the process to end; a call the thread was making (an open, a
// write) ends first, so once a thread is parked it changes nothing on disk any more.
#pragma once

namespace runtime {

// Installs the parking signal's handler (once; later calls do nothing).
void install_thread_parking();

// While it lives, the calling thread is parkable. A thread that becomes parkable after parking
// began parks at once.
class ParkableThread {
 public:
  ParkableThread();
  ~ParkableThread();
  ParkableThread(const ParkableThread&) = delete;
  ParkableThread& operator=(const ParkableThread&) = delete;

 private:
  int slot_ = -1;
};

// Parks every parkable thread but the caller and returns once all are parked (or have ended),
// or after `limit_microseconds`. Does nothing before install_thread_parking(). Async-signal-safe.
void park_other_threads(long limit_microseconds);

}  // namespace runtime
