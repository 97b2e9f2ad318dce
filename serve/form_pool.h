// FormPool: the bounded pool of worker threads that answers the requests which read the
// database or make a form, each worker with its own database connection (worker_database.h).
//
// Jobs wait in a bounded queue; when it is full, submit() refuses the job at once and the
// service answers 503 with Retry-After instead of letting waits grow without end. finish()
// lets the queued jobs and those running end, then ends the workers. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "serve/worker_database.h"

namespace serve {

class FormPool {
 public:
  using Job = std::function<void(WorkerDatabase&)>;

  // Starts `workers` threads (start_worker_thread: the interrupting signals stay with the main
  // thread) on the database `path_or_url`, with room for `queue` waiting jobs.
  FormPool(const std::string& path_or_url, int workers, size_t queue);
  ~FormPool();
  FormPool(const FormPool&) = delete;
  FormPool& operator=(const FormPool&) = delete;

  // Queues `job` for the next free worker; false, the job dropped, when the queue is full or
  // the pool finishing.
  bool submit(Job job);
  // Runs what is queued, then ends the workers; waits for them.
  void finish();

 private:
  void work(WorkerDatabase& database);

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool finishing_ = false;
  std::vector<std::future<void>> workers_;
};

}  // namespace serve
