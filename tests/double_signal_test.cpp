// A second signal ends a run at once, and still nothing of its work is left: every temporary
// file and folder (the page folders, the files being replaced beside their targets, the
// spreadsheet library's own files) is registered before it is made, so the second signal's
// removal finds it whatever the moment. Fifty batches get SIGINT then SIGTERM within a
// millisecond, each at a random moment of its run.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testing/generated_loans.h"
#include "testing/process.h"
#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::Process;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::TestEngine;

class DoubleSignalTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kSqlite); }
};

// What a run left in `folder` that is work in progress: anything at all for its TMPDIR, the
// hidden temporary files of replacements for its output folder.
std::vector<std::string> left_in(const fs::path& folder, bool everything) {
  std::vector<std::string> left;
  std::error_code ignored;
  for (fs::recursive_directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    if (everything || name.starts_with(".voska-")) left.push_back(it->path().string());
  }
  return left;
}

TEST_F(DoubleSignalTest, FiftyDoubleSignalsLeaveNoTemporaryFile) {
  auto generated = voska_testing::add_generated_loans(db_->writer(), 300);
  ASSERT_TRUE(generated) << generated.message();
  std::string list = "EMPLEADO,N_PRESTAMO\n";
  for (const auto& loan : *generated) list += loan.employee + "," + loan.loan + "\n";
  const fs::path loans = folder_ / "lista.csv";
  std::ofstream(loans, std::ios::binary) << list;

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment_us(0, 400000);
  std::uniform_int_distribution<int> gap_us(0, 5000);
  for (int run = 0; run < 50; ++run) {
    const fs::path tmp = folder_ / ("tmp" + std::to_string(run));
    const fs::path out = folder_ / ("o" + std::to_string(run));
    fs::create_directories(tmp);
    ProcessOptions options;
    options.cwd = folder_;
    options.environment["TMPDIR"] = tmp.string();
    Process batch(voska_testing::voska_argv({"print-all", "--db", db_->target(), "--out", out.string(), "--jobs",
                                             "2", "--loans", loans.string(), "--quiet"}),
                  options);
    const int first = moment_us(random);
    const int second = gap_us(random);
    std::this_thread::sleep_for(std::chrono::microseconds(first));
    batch.signal(SIGINT);
    std::this_thread::sleep_for(std::chrono::microseconds(second));
    batch.signal(SIGTERM);
    const ProcessResult ended = batch.wait();
    SCOPED_TRACE("run " + std::to_string(run) + ": signals at " + std::to_string(first) + " µs and " +
                 std::to_string(second) + " µs later; " + ended.describe());
    // Ended by the second signal (143), by the first one's clean end (130) when it had finished
    // before the second came, or by the signal itself before the handlers were in place; a
    // batch of 300 loans on two threads lasts well past the last moment tried.
    EXPECT_TRUE(ended.exit_code == 143 || ended.exit_code == 130 || ended.signal == SIGINT);
    EXPECT_EQ(left_in(tmp, true), std::vector<std::string>{});
    EXPECT_EQ(left_in(out, false), std::vector<std::string>{});
    fs::remove_all(tmp);
    fs::remove_all(out);
  }
}

}  // namespace
}  // namespace voska_e2e
