// Outcome: what a command or one run of a form came to, and the exit code that tells it.
//
// Every way out of `voska` is one of these; the host maps it to the process's exit code with
// exit_code(), and a host that runs many forms in one process (one outcome per loan) keeps
// the values themselves. exit_code_table() is the one table of the codes and their meanings:
// `voska --help` prints it and README lists the same rows. Plain values, safe on any thread.
#pragma once

#include <span>
#include <string_view>

namespace runtime {

// The enumerators' values are the exit codes, so that the table cannot drift from them.
enum class Outcome : int {
  kCompleted = 0,       // the form was made and every delivery asked for succeeded
  kFailed = 1,          // any other failure; the message says which
  kCancelled = 2,       // cancelled, or the loan, employee, class or payroll type not found
  kHalted = 3,          // the database refused a statement or holds data the run cannot read
  kDeliveryFailed = 4,  // the form was made but a delivery failed (each one is listed)
  kUsage = 64,          // bad usage: options, values, subcommand, device
  kNoDatabase = 66,     // the database does not exist or is not a database
  kUnreachable = 69,    // the database server (or CUPS) cannot be reached
  kStalled = 70,        // serve: a request ran far past its time limit; the service ended to be restarted
  kCannotCreate = 73,   // a file to write cannot be made (its folder, its permissions)
  kInputOutput = 74,    // writing or flushing a file failed (disk full, input/output error)
  kLocked = 75,         // the database is busy (locked, or no free connection): try again
  kLoginRefused = 77,   // the database server refused the login
  kHangup = 129,        // ended by SIGHUP (128 + 1)
  kInterrupted = 130,   // ended by SIGINT, Ctrl-C (128 + 2)
  kTerminated = 143,    // ended by SIGTERM (128 + 15)
};

// The process exit code of `outcome`.
constexpr int exit_code(Outcome outcome) { return static_cast<int>(outcome); }

// Returns true iff `outcome` is a failure: every outcome but kCompleted.
constexpr bool failed(Outcome outcome) { return outcome != Outcome::kCompleted; }

// The outcome of a run ended by `signal_number` (SIGHUP, SIGINT or SIGTERM); kTerminated for
// any other signal.
Outcome signal_outcome(int signal_number);

// One row of the exit-code table: the outcome and its meaning in Spanish, for the user.
struct ExitCodeRow {
  Outcome outcome;
  std::string_view meaning;
};

// Every outcome, in the order of their codes.
std::span<const ExitCodeRow> exit_code_table();

}  // namespace runtime
