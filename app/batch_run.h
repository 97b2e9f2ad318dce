// A batch of loan forms: one VOSKA call per loan on worker threads, each loan's outputs in a
// folder of its own, and what each loan came to.
//
// Each worker opens its own read-only connection to the database (SQLite read-only, one
// PostgreSQL connection per worker) and reads the page-header globals once; for every loan it
// takes from the shared list it clears the loan's folder of an earlier batch's files, makes a
// run session of its own for the loan (appdata/run_session.h), lends it the connection, loads
// the loan into its MSP, answers the device dialog with the loan's file and calls VOSKA with
// windows that keep the run's messages. Everything a run touches is its session's (records,
// globals, output settings, printer settings, window backend, export folder, error state,
// outcome), made fresh for the loan, so no loan sees what an earlier one did, however that
// one ended; the loans' folders never overlap. Results come back in the order of the list,
// whatever the order the workers finish in.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/batch_progress.h"
#include "app/host/loan_list.h"
#include "runtime/core/outcome.h"
#include "runtime/window/device_choice.h"

namespace app {

struct BatchOptions {
  std::string db;                        // the database, as --db names it
  std::filesystem::path out;             // DIR: the loans' folders go inside
  int jobs = 1;                          // worker threads
  runtime::window::DeviceChoice device;  // the destination and file device; the file is each loan's
  runtime::window::Destination destination = runtime::window::Destination::kDisk;  // device.destination's
  std::optional<std::string> company;    // the page header's company and user, as for print
  std::optional<std::string> user;
};

// One loan of the batch: what is planned for it, then what its run came to.
struct LoanResult {
  host::LoanKey key;
  std::string folder;  // the loan's folder, inside `out`
  std::string file;    // the file name the device dialog answers (PVT:TMPFILE)
  bool started = false;  // a worker took the loan (a signal or the database kept the others back)
  runtime::Outcome outcome = runtime::Outcome::kCompleted;
  int pages = 0;                      // pages of the form (0 when it was not printed)
  std::vector<std::string> files;     // the files written, as "<folder>/<name>", in name order
  std::vector<std::string> messages;  // what the run told, in order
  // When the run ended, by the system clock (never SOURCE_DATE_EPOCH): the latest attempt of a
  // loan is the one a merged summary keeps. Unset for a loan no worker took.
  std::optional<std::chrono::system_clock::time_point> finished;
};

// Runs every loan of `loans` (key, folder and file planned) on `options.jobs` threads and
// returns them with their outcomes. `progress` is called on the calling thread about five
// times a second while the batch runs, and once at the end. `ended`, when given, is called on
// the calling thread for each loan a worker ran, in the order of `loans`, once it and every
// loan before it have ended (workers take the loans in that order, so the loans no worker took
// are the last ones, which it is not called for); it may release what the caller no longer
// needs of the loan. A worker that cannot open the database leaves its loans to the others;
// when none can, every loan not run gets that failure. Precondition: `out` exists.
std::vector<LoanResult> run_batch(const BatchOptions& options, std::vector<LoanResult> loans,
                                  const std::function<void(const BatchCounts&)>& progress,
                                  const std::function<void(LoanResult&)>& ended = {});

}  // namespace app
