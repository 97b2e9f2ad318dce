// The lock a batch holds on its output folder while it runs, so that two batches never write
// into one folder at once (their files would mix and each summary would list files the other
// removed).
//
// The lock is an flock on a lock file in the folder, which the kernel releases when the process
// ends, however it ends: a batch killed leaves no lock behind, only the file, which the next
// batch takes again. The holder writes its PID into the file so that a batch refused can name
// the one running. Each shard of a sharded batch locks its own part (one lock file per K of N),
// so the machines of one job array share a folder without waiting for one another; a run of the
// whole selection and a shard's run lock different files and are not kept apart.
//
//   .lote.lock            a run of the whole selection
//   .lote-K-de-N.lock     a run of --shard K/N (N above 1)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/shard.h"
#include "runtime/core/status.h"

namespace app {

// Returns true iff `name` is the name of a batch's lock file.
bool is_batch_lock_name(std::string_view name);

class BatchLock {
 public:
  // Takes the lock of `shard` on the folder `out` (which must exist), without waiting. Refused
  // with outcome kLocked and a message naming the batch that holds it (its PID) when another
  // holds it; with kDeliveryFailed when the lock file cannot be made.
  static runtime::Result<BatchLock> take(const std::filesystem::path& out, const Shard& shard);

  BatchLock(BatchLock&& other) noexcept;
  BatchLock& operator=(BatchLock&&) = delete;
  BatchLock(const BatchLock&) = delete;
  BatchLock& operator=(const BatchLock&) = delete;
  ~BatchLock();  // releases the lock (the file stays)

 private:
  explicit BatchLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace app
