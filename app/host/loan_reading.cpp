#include "app/host/loan_reading.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "runtime/core/worker_thread.h"

namespace app::host {
namespace {

constexpr size_t kLoansPerThread = 32;
constexpr unsigned kMostThreads = 16;

// One loan read: its line (none when the database no longer has it), or the halt it came to.
struct ReadLoan {
  std::optional<LoanLine> line;
  std::exception_ptr fault;
};

// The loans of a listing being read: any thread takes the next loan not taken, in the order of
// the keys; the caller takes them back in that order.
class LoanReading {
 public:
  explicit LoanReading(const std::vector<LoanKey>& keys) : keys_(keys), read_(keys.size()) {}

  // Reads the next loan not taken with `session`; false when none is left or the reading stopped.
  bool read_next(appdata::RunSession& session) {
    if (stopped_) return false;
    const size_t index = next_.fetch_add(1);
    if (index >= keys_.size()) return false;
    auto loan = std::make_unique<ReadLoan>();
    try {
      loan->line = read_loan_line(session, keys_[index]);
    } catch (...) {
      loan->fault = std::current_exception();
      stopped_ = true;  // no loan starts after a halt, as none would read alone
    }
    {
      const std::lock_guard lock(mutex_);
      read_[index] = std::move(loan);
    }
    ready_.notify_all();
    return true;
  }

  // Loan `index` once it is read; null while it is not and `wait` is false.
  std::unique_ptr<ReadLoan> take(size_t index, bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) ready_.wait(lock, [&] { return read_[index] != nullptr; });
    return std::move(read_[index]);
  }

  // No loan starts from now on.
  void stop() { stopped_ = true; }

 private:
  const std::vector<LoanKey>& keys_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;  // guards read_
  std::condition_variable ready_;
  std::vector<std::unique_ptr<ReadLoan>> read_;  // by index; null until read, and once taken
};

// Stops the reading on every way out of the caller, before its threads are waited for.
struct StopReading {
  LoanReading& reading;
  ~StopReading() { reading.stop(); }
};

}  // namespace

void read_loan_lines(appdata::RunSession& session, const std::string& database, const std::vector<LoanKey>& keys,
                     int threads, const std::function<void(const LoanLine&)>& each) {
  LoanReading reading(keys);
  std::vector<std::future<void>> helpers;
  for (int i = 1; i < threads; ++i) {
    try {
      helpers.push_back(runtime::start_worker_thread([&reading, &database] {
        appdata::RunSession own;
        if (!own.open_database(database)) return;  // the other threads read its share
        while (reading.read_next(own)) {
        }
      }));
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer read
    }
  }
  const StopReading stop{reading};
  // The calling thread reads too while the next loan to hand over is not ready, so the listing
  // goes on even when no other thread could open the database.
  for (size_t index = 0; index < keys.size(); ++index) {
    std::unique_ptr<ReadLoan> loan = reading.take(index, false);
    while (loan == nullptr) loan = reading.read_next(session) ? reading.take(index, false) : reading.take(index, true);
    if (loan->fault) std::rethrow_exception(loan->fault);
    if (loan->line) each(*loan->line);
  }
}

int loan_reading_threads(size_t loans) {
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  return static_cast<int>(std::clamp<size_t>(loans / kLoansPerThread, 1, cores));
}

}  // namespace app::host
