// What a batch's worker makes and removes in TMPDIR, as strace sees it: the worker's private
// folder once, the page folder inside it once for all its loans, and each loan's page files
// removed before the next loan writes its own. No loan makes or removes a folder in TMPDIR
// itself, whose lock every other worker's files wait for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testing/generated_loans.h"
#include "testing/process.h"
#include "testing/sample_company_test.h"

namespace {

namespace fs = std::filesystem;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::TestEngine;

// The calls of a trace written by `strace -f` that made or removed something, in order.
struct Call {
  std::string name;  // mkdir, rmdir, openat, unlink...
  std::string path;
  std::string rest;  // the flags and the result
};

std::vector<Call> read_trace(const fs::path& trace) {
  std::vector<Call> calls;
  std::ifstream in(trace);
  const std::regex call(R"re((mkdir|mkdirat|rmdir|unlink|unlinkat|openat)\((?:AT_FDCWD, |\d+, )?"([^"]*)"(.*))re");
  for (std::string line; std::getline(in, line);) {
    std::smatch found;
    if (std::regex_search(line, found, call)) calls.push_back({found[1], found[2], found[3]});
  }
  return calls;
}

bool succeeded(const Call& call) { return call.rest.find("= -1") == std::string::npos; }

class BatchScratchTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override {
    if (voska_testing::run_process({"strace", "-V"}).exit_code != 0) GTEST_SKIP() << "strace is not installed";
    set_up(TestEngine::kSqlite);
  }
};

TEST_F(BatchScratchTest, OneWorkerMakesItsPageFolderOnceAndLeavesNoPageBehind) {
  constexpr int kLoans = 4;
  auto generated = voska_testing::add_generated_loans(db_->writer(), kLoans);
  ASSERT_TRUE(generated) << generated.message();
  std::string list = "EMPLEADO,N_PRESTAMO\n";
  for (const auto& loan : *generated) list += loan.employee + "," + loan.loan + "\n";
  const fs::path loans = folder_ / "lista.csv";
  std::ofstream(loans, std::ios::binary) << list;

  for (const char* destination : {"MetaFile", "Disco"}) {
    SCOPED_TRACE(destination);
    const fs::path tmp = folder_ / (std::string("tmp-") + destination);
    const fs::path out = folder_ / (std::string("o-") + destination);
    fs::create_directories(tmp);
    const fs::path trace = folder_ / "trace.txt";
    std::vector<std::string> argv = {"strace", "-f", "-qq", "-e", "trace=mkdir,mkdirat,rmdir,unlink,unlinkat,openat",
                                     "-o", trace.string()};
    for (const std::string& part :
         voska_testing::voska_argv({"print-all", "--db", db_->target(), "--out", out.string(), "--jobs", "1",
                                    "--loans", loans.string(), "--dest", destination, "--quiet"})) {
      argv.push_back(part);
    }
    ProcessOptions options;
    options.cwd = folder_;
    options.environment["TMPDIR"] = tmp.string();
    const ProcessResult run = voska_testing::run_process(argv, options);
    ASSERT_EQ(run.exit_code, 0) << run.describe();

    int page_folders_made = 0;
    int first_pages = 0;
    std::set<std::string> in_tmp;   // folders made in TMPDIR itself
    std::set<std::string> pages;    // page files there now
    for (const Call& call : read_trace(trace)) {
      const fs::path path(call.path);
      const bool is_page = path.parent_path().filename() == "paginas" && path.extension() == ".wmf";
      if (call.name.starts_with("mkdir") && succeeded(call)) {
        if (path.parent_path() == tmp) in_tmp.insert(call.path);
        if (path.filename() == "paginas") {
          ++page_folders_made;
          EXPECT_TRUE(path.parent_path().filename().string().starts_with("voska-lote-")) << call.path;
        }
      } else if (call.name == "openat" && is_page && call.rest.find("O_CREAT") != std::string::npos) {
        if (path.filename() == "page-0001.wmf") {
          ++first_pages;
          EXPECT_EQ(pages, std::set<std::string>{}) << "pages of the loan before";
        }
        pages.insert(call.path);
      } else if (call.name.starts_with("unlink") && is_page && succeeded(call)) {
        pages.erase(call.path);
      }
    }
    EXPECT_EQ(in_tmp.size(), 1u) << "the worker's own folder alone";
    EXPECT_EQ(page_folders_made, 1);
    EXPECT_EQ(first_pages, kLoans);
    EXPECT_EQ(pages, std::set<std::string>{});
    EXPECT_TRUE(fs::is_empty(tmp));
  }
}

}  // namespace
