// Leftovers and interruptions: what a signal or an exit from deep inside a library leaves.
// Each case runs in a child process of its own (a death test): handlers are per process.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/core/interruption.h"
#include "runtime/core/leftovers.h"
#include "runtime/core/stop.h"
#include "testing/temporary_folder.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

// In a child: one signal, then an interruption point; ends with the halt's exit code.
[[noreturn]] void signal_then_interruption_point(int signal_number) {
  catch_interruptions();
  check_interruption();  // nothing yet
  std::raise(signal_number);
  pollfd wake{};
  wake.fd = interruption_fd();
  wake.events = POLLIN;
  if (poll(&wake, 1, 0) != 1) std::_Exit(90);
  try {
    check_interruption();
  } catch (const Stopped& stopped) {
    std::_Exit(exit_code(stopped.outcome()));
  }
  std::_Exit(91);
}

class LeftoversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = root_ / "voska-report-x";
    fs::create_directory(folder_);
    for (const char* page : {"page-0001.wmf", "page-0002.wmf", ".hidden"}) std::ofstream(folder_ / page) << "page";
    file_ = root_ / ".voska-1-1.tmp";
    std::ofstream(file_) << "half a file";
    kept_ = root_ / "libranza.pdf";
    std::ofstream(kept_) << "a finished file";
  }
  voska_testing::TemporaryFolder temporary_;
  const fs::path& root_ = temporary_.path();
  fs::path folder_, file_, kept_;
};

// Ctrl-C, then SIGTERM before the run got to an interruption point: the second signal removes
// the registered folder with its pages and the temporary file, leaves the rest, and ends the
// process at once with its own code.
TEST_F(LeftoversTest, ASecondSignalRemovesTheLeftoversAndEndsAtOnce) {
  EXPECT_EXIT(
      {
        catch_interruptions();
        Leftover folder(folder_.string(), Leftover::Kind::kFolder);
        Leftover file(file_.string(), Leftover::Kind::kFile);
        std::raise(SIGINT);
        std::raise(SIGTERM);
        std::_Exit(99);
      },
      ::testing::ExitedWithCode(143), "");
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_TRUE(fs::exists(kept_));
}

// A host's scratch folder holds a folder of pages that its reports keep there: the second
// signal removes the scratch folder with that folder and its pages; a folder deeper down is
// not looked into, and keeps the scratch folder (and the folder in it) from going.
TEST_F(LeftoversTest, AFolderGoesWithTheFoldersOfFilesInIt) {
  const fs::path scratch = root_ / "voska-lote-x";
  fs::create_directories(scratch / "paginas");
  std::ofstream(scratch / "workbook.tmp") << "cells";
  for (const char* page : {"page-0001.wmf", "page-0002.wmf"}) std::ofstream(scratch / "paginas" / page) << "page";
  const fs::path deep = root_ / "voska-lote-y";
  fs::create_directories(deep / "a" / "b");
  std::ofstream(deep / "a" / "b" / "page-0001.wmf") << "page";
  EXPECT_EXIT(
      {
        catch_interruptions();
        Leftover folder(scratch.string(), Leftover::Kind::kFolder);
        Leftover deeper(deep.string(), Leftover::Kind::kFolder);
        std::raise(SIGINT);
        std::raise(SIGTERM);
        std::_Exit(99);
      },
      ::testing::ExitedWithCode(143), "");
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_TRUE(fs::exists(deep / "a" / "b" / "page-0001.wmf"));
  EXPECT_TRUE(fs::exists(kept_));
}

// The first signal is only noted: the wake descriptor turns readable and the next
// interruption point halts with the signal's outcome.
TEST_F(LeftoversTest, TheFirstSignalHaltsAtTheNextInterruptionPoint) {
  for (int signal_number : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    EXPECT_EXIT(signal_then_interruption_point(signal_number), ::testing::ExitedWithCode(128 + signal_number), "");
  }
  EXPECT_TRUE(fs::exists(folder_));
}

// exit() called from inside a library (as a window system does when its display goes away)
// still removes what is registered; what was released is the owner's to keep.
TEST_F(LeftoversTest, ExitRemovesWhatIsStillRegistered) {
  EXPECT_EXIT(
      {
        Leftover folder(folder_.string(), Leftover::Kind::kFolder);
        Leftover finished(kept_.string(), Leftover::Kind::kFile);
        finished.release();
        std::exit(1);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_TRUE(fs::exists(kept_));
}

// Moving keeps one registration; a released slot is free again for another path.
TEST_F(LeftoversTest, RegistrationsMoveAndSlotsAreReused) {
  for (size_t round = 0; round < 2 * kMaxLeftovers; ++round) {
    Leftover first(file_.string(), Leftover::Kind::kFile);
    ASSERT_TRUE(first.registered()) << round;
    Leftover moved = std::move(first);
    EXPECT_FALSE(first.registered());  // NOLINT: the moved-from state is the point
    EXPECT_TRUE(moved.registered());
  }
  EXPECT_FALSE(Leftover(std::string(kMaxLeftoverPath, 'x'), Leftover::Kind::kFile).registered());
}

}  // namespace
}  // namespace runtime
