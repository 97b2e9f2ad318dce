/*
 * Worker threads take jobs in order from one queue guarded by mutex_ and sleep on wake_ while it
 * is empty. submit() adds work and finish() raises a flag; a worker leaves only when the flag is
 * up and the queue is empty.
 */
#include "serve/form_pool.h"

#include "runtime/core/worker_thread.h"

namespace serve {

FormPool::FormPool(const std::string& path_or_url, int workers, size_t queue) : capacity_(queue) {
  for (int i = 0; i < workers; ++i) {
    workers_.push_back(runtime::start_worker_thread([this, path_or_url] {
      // Built on the worker's own thread and kept for all its jobs.
      WorkerDatabase database(path_or_url);
      work(database);
    }));
  }
}

FormPool::~FormPool() { finish(); }

bool FormPool::submit(Job job) {
  {
    const std::lock_guard lock(mutex_);
    if (finishing_ || queue_.size() >= capacity_) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void FormPool::finish() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so a worker about to sleep cannot miss the wake-up.
    finishing_ = true;
  }
  wake_.notify_all();
  for (std::future<void>& worker : workers_) {
    if (worker.valid()) worker.get();
  }
  // Makes the destructor's call harmless after an explicit finish().
  workers_.clear();
}

void FormPool::work(WorkerDatabase& database) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return finishing_ || !queue_.empty(); });
      if (queue_.empty()) return;  // finishing, and nothing left
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job(database);  // a job answers its own failures: nothing it throws is expected here
  }
}

}  // namespace serve
