#include "app/batch_run.h"

#include <malloc.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include "app/host/form_runner.h"
#include "app/loan_folder.h"
#include "app/host/loan_loader.h"
#include "app/host/worker_scratch.h"
#include "app/loan_windows.h"
#include "appdata/database.h"
#include "appdata/run_session.h"
#include "appdata/table.h"
#include "loanform/process_code.h"
#include "loanform/voska.h"
#include "runtime/core/interruption.h"
#include "runtime/core/stop.h"
#include "runtime/core/worker_thread.h"
#include "runtime/files/system_error_text.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/values/printable.h"
#include "runtime/values/text.h"

namespace app {
namespace fs = std::filesystem;
namespace {

const std::string& spreadsheet_name() {
  static const std::string name = std::string(loanform::kProcessCode) + ".xlsx";
  return name;
}

// Adds to the messages already there, so what the run told before failing is kept.
void fail(LoanResult& loan, runtime::Outcome outcome, std::string message) {
  loan.outcome = outcome;
  loan.messages.push_back(std::move(message));
}

// What a worker reads once and gives every loan's session: the page header.
struct PageHeader {
  appdata::GlobalVariables GLO;
  decltype(appdata::PayrollOffice::DESCRIPCION) office;
};

// Lends a worker's connection to one session for as long as it runs, and takes it back,
// clean, however the run ends.
class LentConnection {
 public:
  LentConnection(appdata::RunSession& session, std::unique_ptr<runtime::sql::Connection>& connection)
      : session_(session), connection_(connection) {
    session_.lend_connection(std::move(connection_));
  }
  ~LentConnection() { connection_ = session_.take_connection(); }
  LentConnection(const LentConnection&) = delete;
  LentConnection& operator=(const LentConnection&) = delete;

 private:
  appdata::RunSession& session_;
  std::unique_ptr<runtime::sql::Connection>& connection_;
};

// One loan, in a session of its own made here: nothing an earlier loan of the worker did can
// reach it. The session works on the worker's connection while it lives, and draws with the
// worker's font faces.
void run_loan(const BatchOptions& options, const PageHeader& header,
              std::unique_ptr<runtime::sql::Connection>& connection,
              const std::shared_ptr<runtime::pages::FontFaces>& faces, const host::WorkerScratch& scratch, LoanResult& loan) {
  const fs::path folder = options.out / loan.folder;
  std::error_code error;
  // One mkdir in the batch's folder, where every worker makes its loans' folders: looking the
  // name up first (as create_directories does) would wait for the folder's lock once more for
  // each loan. Anything but a new folder (one already there, a name that cannot be made) takes
  // the full way with its checks and messages.
  if (::mkdir(folder.c_str(), 0777) != 0) fs::create_directories(folder, error);
  if (error) {
    return fail(loan, runtime::Outcome::kFailed,
                "No se pudo crear la carpeta " + folder.string() + ": " + runtime::files::system_error_text(error.value()));
  }
  if (const runtime::Status cleared = clear_loan_outputs(folder, spreadsheet_name()); !cleared) {
    return fail(loan, runtime::Outcome::kFailed, cleared.message());
  }

  appdata::RunSession session;
  const LentConnection lent(session, connection);
  session.lend_font_faces(faces);
  session.threads_of_its_own = false;  // the worker is this loan's one thread
  session.scratch_folder = scratch.path();
  session.GLO = header.GLO;
  session.MAM.DESCRIPCION = header.office;
  appdata::LoanMaster& MSP = session.MSP;
  MSP.clear();
  MSP.EMPLEADO = loan.key.employee;
  MSP.N_PRESTAMO = loan.key.loan;
  if (!appdata::get(MSP, MSP.MSPLLAVE)) {
    return fail(loan, runtime::Outcome::kCancelled,
                "No existe el préstamo " + runtime::printable_text(loan.key.loan) + " del empleado " +
                    runtime::printable_text(loan.key.employee) + ".");
  }
  session.export_folder = folder.string();

  runtime::window::BatchAnswers answers;
  answers.device = options.device;
  answers.device.file = loan.file;
  // Page copies need no paper: the preview of "MetaFile" is closed without printing.
  answers.print = options.destination != runtime::window::Destination::kMetaFile;
  auto windows = std::make_unique<LoanWindows>(std::move(answers));
  const LoanWindows& shown = *windows;
  session.set_windows(std::move(windows));
  {
    const appdata::SessionScope current(session);
    VOSKA();
  }
  const appdata::RunOutcome& outcome = session.outcome;
  loan.outcome = outcome.outcome;
  loan.pages = shown.pages();
  loan.messages = shown.messages();
  if (!outcome.message_shown && !outcome.message.empty()) loan.messages.push_back(outcome.message);

  for (const std::string& name : loan_outputs(folder, spreadsheet_name())) loan.files.push_back(loan.folder + "/" + name);
}

class Batch {
 public:
  Batch(const BatchOptions& options, std::vector<LoanResult>& loans) : options_(options), loans_(loans) {}

  void run(const std::function<void(const BatchCounts&)>& progress, const std::function<void(LoanResult&)>& ended) {
    if (loans_.empty()) return progress(counts_);
    const int workers = std::max(1, std::min<int>(options_.jobs, static_cast<int>(loans_.size())));
    ran_.assign(loans_.size(), 0);
    alive_ = workers;
    std::vector<std::future<void>> threads;
    threads.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i) threads.push_back(runtime::start_worker_thread([this] { work(); }));
    {
      std::unique_lock lock(mutex_);
      unsigned wakes = 0;
      while (counts_.done < static_cast<int>(loans_.size()) && alive_ > 0) {
        changed_.wait_for(lock, std::chrono::milliseconds(200));
        const BatchCounts now = counts_;
        const size_t from = handed_;
        while (handed_ < loans_.size() && ran_[handed_] != 0) ++handed_;
        const size_t to = handed_;
        lock.unlock();
        if (ended) {
          for (size_t i = from; i < to; ++i) ended(loans_[i]);
        }
        progress(now);
        // The workers' heaps keep pages that each form's scratch freed between the results kept
        // of the loans before it: given back once a second, 20,000 loans on 15 workers peak at
        // 61 MiB instead of 67 (1,000 loans: 43 either way).
        if (++wakes % 5 == 0) malloc_trim(0);
        lock.lock();
      }
    }
    for (std::future<void>& thread : threads) thread.get();
    for (; handed_ < loans_.size() && ran_[handed_] != 0; ++handed_) {
      if (ended) ended(loans_[handed_]);
    }
    // Loans that no worker took: a signal asked the batch to end, or no worker could open the
    // database.
    const int signal_number = runtime::interruption_signal();
    for (size_t i = 0; i < loans_.size(); ++i) {
      if (ran_[i] != 0) continue;
      if (signal_number != 0) {
        fail(loans_[i], runtime::signal_outcome(signal_number),
             std::string("No se imprimió: ") + runtime::interruption_message(signal_number));
      } else {
        // A statement the server refused is a halt, as it is for a loan printed alone.
        const runtime::Outcome outcome = worker_failure_.outcome() == runtime::Outcome::kFailed
                                             ? runtime::Outcome::kHalted
                                             : worker_failure_.outcome();
        fail(loans_[i], outcome, std::string("No se imprimió: ") + worker_failure_.message());
      }
    }
    BatchCounts final_counts;
    final_counts.total = static_cast<int>(loans_.size());
    for (const LoanResult& loan : loans_) {
      ++final_counts.done;
      if (runtime::failed(loan.outcome)) ++final_counts.failed;
    }
    progress(final_counts);
  }

 private:
  void work() {
    // The worker's connection, opened and checked once, and its font faces, lent to each loan's
    // session in turn.
    std::unique_ptr<runtime::sql::Connection> connection;
    const auto faces = std::make_shared<runtime::pages::FontFaces>();
    // Its private folder, made once for its loans; none when it cannot be made: each workbook
    // then makes its own, and says so if that fails too.
    host::WorkerScratch scratch("voska-lote-");
    (void)scratch.ensure();
    PageHeader header;
    runtime::Status ready;
    if (auto opened = appdata::open_payroll_database(options_.db)) {
      connection = std::move(*opened);
      appdata::RunSession first;
      const LentConnection lent(first, connection);
      ready = host::set_page_header_globals(first, options_.company, options_.user);
      header.GLO = first.GLO;
      header.office = first.MAM.DESCRIPCION;
    } else {
      ready = opened.status();
    }
    if (!ready) return give_up(ready, false);
    for (;;) {
      // After a signal no loan starts; the loans running end at their next step. Nor after a
      // worker lost the server and could not reach it again.
      if (runtime::interruption_signal() != 0 || unreachable_) break;
      const size_t index = next_.fetch_add(1);
      if (index >= loans_.size()) break;
      LoanResult& loan = loans_[index];
      loan.started = true;
      try {
        run_loan(options_, header, connection, faces, scratch, loan);
      } catch (const runtime::Stopped& halted) {
        // A halt before the form (the loan's row holds data that cannot be read) is the loan's.
        fail(loan, halted.outcome(), halted.what());
      } catch (const std::exception& fault) {
        fail(loan, runtime::Outcome::kFailed, std::string("Error interno: ") + fault.what());
      }
      if (loan.files.empty()) remove_empty_loan_folder(options_.out / loan.folder);
      loan.finished = std::chrono::system_clock::now();
      {
        std::lock_guard lock(mutex_);
        ran_[index] = 1;
        ++counts_.done;
        if (runtime::failed(loan.outcome)) ++counts_.failed;
        changed_.notify_all();
      }
      if (connection->given_up() && runtime::interruption_signal() == 0) {
        // The server vanished under this loan (it halted, as alone): the worker goes on with
        // a new connection, or the batch ends here when the server cannot be reached again.
        auto reopened = appdata::open_payroll_database(options_.db);
        if (!reopened) return give_up(reopened.status(), true);
        connection = std::move(*reopened);
      }
    }
    std::lock_guard lock(mutex_);
    --alive_;
    changed_.notify_all();
  }

  // The worker ends for `failure`, with which the loans no worker took are told; when
  // `end_batch` (the server was lost and cannot be reached again) no other worker takes one.
  void give_up(const runtime::Status& failure, bool end_batch) {
    std::lock_guard lock(mutex_);
    if (worker_failure_) worker_failure_ = failure;
    if (end_batch) unreachable_ = true;
    --alive_;
    changed_.notify_all();
  }

  const BatchOptions& options_;
  std::vector<LoanResult>& loans_;
  std::atomic<size_t> next_{0};
  std::mutex mutex_;  // guards what follows
  std::condition_variable changed_;
  std::vector<char> ran_;
  size_t handed_ = 0;  // the loans before it were given to `ended`; the calling thread's alone
  BatchCounts counts_{static_cast<int>(loans_.size()), 0, 0};
  int alive_ = 0;
  runtime::Status worker_failure_;
  std::atomic<bool> unreachable_{false};  // the server was lost for good: no loan starts
};

}  // namespace

std::vector<LoanResult> run_batch(const BatchOptions& options, std::vector<LoanResult> loans,
                                  const std::function<void(const BatchCounts&)>& progress,
                                  const std::function<void(LoanResult&)>& ended) {
  Batch batch(options, loans);
  batch.run(progress, ended);
  return loans;
}

}  // namespace app
