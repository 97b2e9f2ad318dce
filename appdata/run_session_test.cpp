// The run session: what a fresh one holds, that two sessions share nothing, and the scoped
// binding of the current one.
#include "appdata/run_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "runtime/window/batch_windows.h"

namespace appdata {
namespace {

// Returns all that was written to `file`. The flush and rewind come first because a stream that
// was being written must be flushed or repositioned before it is read. The loop ends on the first
// read of 0 bytes, so a read error looks like the end.
std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

TEST(RunSession, ItsBackendIsBatchUntilReplaced) {
  RunSession session;
  std::FILE* out = std::tmpfile();
  session.set_windows(runtime::window::make_batch_windows(runtime::window::BatchAnswers{}, out, false));
  session.windows().message_box("Empleado no localizado");
  session.windows().yield();
  session.windows().end_pending_events();
  EXPECT_EQ(contents(out), "Empleado no localizado\n");
  // The backend was given `out`, so it is dropped before the stream is closed. The preview below
  // then runs on the default batch backend, whose answer is to print.
  session.set_windows(nullptr);
  std::fclose(out);
  EXPECT_TRUE(session.windows().preview({}, runtime::window::PreviewOptions{}));
}

// Both sessions are alive at once. The main one is filled before the thread starts, so a value
// shared between them would show up in the other's blank checks.
TEST(RunSession, EachSessionOnItsThreadHasItsOwnBackendRecordsAndSettings) {
  std::FILE* mine = std::tmpfile();
  std::FILE* theirs = std::tmpfile();
  RunSession session;
  session.set_windows(runtime::window::make_batch_windows(runtime::window::BatchAnswers{}, mine, false));
  session.MSP.N_PRESTAMO = "PRINCIPAL";
  session.PVT.TMPFILE = "principal.pdf";
  session.printer.set_print_to_file(true);
  session.export_folder = "principal";
  std::thread other([&] {
    RunSession run;
    runtime::window::BatchAnswers answers;
    // The opposite of the default answer, so the two previews tell the backends apart: false here,
    // true in the main session.
    answers.print = false;
    run.set_windows(runtime::window::make_batch_windows(answers, theirs, false));
    EXPECT_TRUE(run.MSP.N_PRESTAMO.blank());
    EXPECT_TRUE(run.PVT.TMPFILE.blank());
    EXPECT_FALSE(run.printer.print_to_file());
    EXPECT_EQ(run.export_folder, "");
    run.windows().message_box("Tipo de nomina no localizado");
    EXPECT_FALSE(run.windows().preview({}, runtime::window::PreviewOptions{}));
  });
  // Joined before `theirs` is read, so the other thread has finished writing and its session has
  // ended.
  other.join();
  session.windows().message_box("Empleado no localizado");
  EXPECT_TRUE(session.windows().preview({}, runtime::window::PreviewOptions{}));
  EXPECT_EQ(contents(mine), "Empleado no localizado\n");
  EXPECT_EQ(contents(theirs), "Tipo de nomina no localizado\n");
  EXPECT_EQ(session.MSP.N_PRESTAMO.view(), "PRINCIPAL");
  session.set_windows(nullptr);
  std::fclose(mine);
  std::fclose(theirs);
}

TEST(SessionScope, MakesASessionCurrentAndPutsTheEarlierOneBack) {
  EXPECT_EQ(current_session(), nullptr);
  RunSession outer;
  RunSession inner;
  {
    const SessionScope first(outer);
    EXPECT_EQ(current_session(), &outer);
    {
      const SessionScope second(inner);
      EXPECT_EQ(current_session(), &inner);
      // Joined at once, so the check runs while `second` still binds this thread.
      std::thread([] { EXPECT_EQ(current_session(), nullptr); }).join();  // another thread's is its own
    }
    EXPECT_EQ(current_session(), &outer);
  }
  EXPECT_EQ(current_session(), nullptr);
}

}  // namespace
}  // namespace appdata
