/*
 * Checks that stop() unwinds to a catch with its message and outcome, and that exit codes and
 * signals map as the host expects. The stop cases cover outcomes that pass through and those that
 * are replaced.
 */
#include "runtime/core/stop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace runtime {
namespace {

// A stop unwinds: objects on the way are destroyed, the message and the outcome arrive.
TEST(Stop, UnwindsWithTheMessageAndItsOutcome) {
  // kHalted and kLocked arrive as asked; kFailed and kCompleted both arrive as kHalted.
  struct Case {
    Outcome asked;
    Outcome arrives;
  };
  for (const Case& c : {Case{Outcome::kHalted, Outcome::kHalted}, Case{Outcome::kLocked, Outcome::kLocked},
                        Case{Outcome::kFailed, Outcome::kHalted}, Case{Outcome::kCompleted, Outcome::kHalted}}) {
    SCOPED_TRACE(exit_code(c.asked));
    bool released = false;
    try {
      // The guard sets a flag declared outside the try block, so the handler can still read it
      // once the guard is gone.
      struct Guard {
        bool& released;
        ~Guard() { released = true; }
      } guard{released};
      stop(c.asked, "Error de archivo no such table: LIB");
      FAIL() << "stop returned";
    } catch (const Stopped& e) {
      EXPECT_TRUE(released);
      EXPECT_STREQ(e.what(), "Error de archivo no such table: LIB");
      EXPECT_EQ(e.outcome(), c.arrives);
    }
  }
}

// The Status overload keeps a specific outcome such as kLocked along with its text.
TEST(Stop, AStatusStopsWithItsOutcome) {
  try {
    stop(Status::error(Outcome::kLocked, "bloqueada"));
  } catch (const Stopped& e) {
    EXPECT_EQ(e.outcome(), Outcome::kLocked);
    EXPECT_STREQ(e.what(), "bloqueada");
  }
}

// The table holds every code once, in order, each with its meaning.
TEST(ExitCodes, TableListsEveryCodeOnceInOrder) {
  // Starts below 0, the first code, so that the first row passes too. Requiring each code to be
  // strictly greater than the last rules out duplicates as well as disorder.
  int previous = -1;
  for (const ExitCodeRow& row : exit_code_table()) {
    EXPECT_GT(exit_code(row.outcome), previous);
    EXPECT_FALSE(row.meaning.empty());
    previous = exit_code(row.outcome);
  }
  EXPECT_EQ(exit_code(exit_code_table().front().outcome), 0);
  EXPECT_EQ(signal_outcome(SIGINT), Outcome::kInterrupted);
  EXPECT_EQ(signal_outcome(SIGTERM), Outcome::kTerminated);
  EXPECT_EQ(signal_outcome(SIGHUP), Outcome::kHangup);
  // For example, SIGINT is 2 and gives 130, the shell's convention for a process ended by a
  // signal.
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) EXPECT_EQ(exit_code(signal_outcome(signal)), 128 + signal);
}

}  // namespace
}  // namespace runtime
