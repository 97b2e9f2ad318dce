// What a run flushes to disk, as strace sees the program ask for it: each file it writes once,
// before it takes its name, and each folder those names are in once, after the last of them;
// a batch flushes the file system once, then its summary and the summary's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "testing/process.h"
#include "testing/sample_company_test.h"

namespace {

namespace fs = std::filesystem;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::TestEngine;

struct Flushes {
  std::map<std::string, int> files;    // the temporary file flushed, by name: times
  std::map<std::string, int> folders;  // by path: times
  int file_systems = 0;                // syncfs
};

// The flushes of a trace written by `strace -f -y`: each call names its descriptor's path.
Flushes read_trace(const fs::path& trace) {
  Flushes flushes;
  std::ifstream in(trace);
  const std::regex call(R"((fsync|fdatasync|syncfs)\(\d+<([^>]*)>\)\s*=\s*0)");
  for (std::string line; std::getline(in, line);) {
    std::smatch found;
    if (!std::regex_search(line, found, call)) continue;
    const std::string path = found[2];
    if (found[1] == "syncfs") {
      ++flushes.file_systems;
    } else if (fs::path(path).filename().string().starts_with(".voska-")) {
      ++flushes.files[path];
    } else {
      ++flushes.folders[path];
    }
  }
  return flushes;
}

class DiskFlushesTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override {
    if (voska_testing::run_process({"strace", "-V"}).exit_code != 0) GTEST_SKIP() << "strace is not installed";
    set_up(TestEngine::kSqlite);
  }

  // `voska` with `arguments` in `cwd`, under strace; the flushes it asked for.
  Flushes traced(const std::vector<std::string>& arguments, const fs::path& cwd) {
    const fs::path trace = folder_ / "trace.txt";
    std::vector<std::string> argv = {"strace", "-f", "-y", "-qq", "-e", "trace=fsync,fdatasync,syncfs",
                                     "-o", trace.string()};
    for (const std::string& part : voska_testing::voska_argv(arguments)) argv.push_back(part);
    ProcessOptions options;
    options.cwd = cwd;
    const ProcessResult run = voska_testing::run_process(argv, options);
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    return read_trace(trace);
  }
};

TEST_F(DiskFlushesTest, EachFileAndEachFolderIsFlushedOnce) {
  // Each run writes into its own folder: the document or the page copies with their index, and
  // the spreadsheet.
  struct Case {
    std::string what;
    std::vector<std::string> device;
  };
  const std::vector<Case> cases = {
      {"PDF", {"--dest", "Disco", "--genprint", "PDF", "--file", "libranza.pdf"}},
      {"PostScript", {"--dest", "Disco", "--genprint", "PostScript", "--file", "libranza.ps"}},
      {"page copies", {"--dest", "MetaFile", "--file", "libranza"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path run = folder_ / ("run-" + std::to_string(&c - cases.data()));
    fs::create_directories(run);
    std::vector<std::string> arguments = {"print", "--db", db_->target(), "--employee", "1001", "--loan",
                                          "P-2024-001", "--batch"};
    arguments.insert(arguments.end(), c.device.begin(), c.device.end());
    const Flushes flushes = traced(arguments, run);

    const auto written = static_cast<size_t>(std::distance(fs::directory_iterator(run), fs::directory_iterator()));
    ASSERT_GE(written, 2u);
    EXPECT_EQ(flushes.files.size(), written) << "one flush for each file written";
    for (const auto& [file, times] : flushes.files) {
      EXPECT_EQ(times, 1) << file;
      EXPECT_EQ(fs::path(file).parent_path(), run) << file;
    }
    EXPECT_EQ(flushes.folders, (std::map<std::string, int>{{run.string(), 1}}));
    EXPECT_EQ(flushes.file_systems, 0);
  }
}

TEST_F(DiskFlushesTest, ABatchFlushesTheFileSystemOnceThenItsSummary) {
  const fs::path out = folder_ / "o";
  const Flushes flushes = traced({"print-all", "--db", db_->target(), "--out", out.string(), "--employee", "1005"}, folder_);
  EXPECT_EQ(flushes.file_systems, 1);
  ASSERT_EQ(flushes.files.size(), 1u) << "the summary alone";
  EXPECT_EQ(flushes.files.begin()->second, 1);
  EXPECT_EQ(flushes.folders, (std::map<std::string, int>{{out.string(), 1}}));
}

}  // namespace
