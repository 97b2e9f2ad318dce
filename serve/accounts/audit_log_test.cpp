/*
 * Exercises AuditLog on real files in a temporary folder and reads the result back as JSON. The
 * tests cover the exact text of a line, concurrent appends, recovery after a write cut short, and
 * paths that must be refused. The helper entry() fixes every field except account and loan, so a
 * test can tell its lines apart by those two.
 */
#include "serve/accounts/audit_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "testing/temporary_folder.h"

namespace serve::accounts {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using voska_testing::read_file;

// A line that is not JSON fails the test but is left out of the result, so the caller's count
// check fails too instead of parse throwing.
std::vector<json> lines_of(const std::string& path) {
  std::vector<json> lines;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(json::accept(line)) << line;
    if (json::accept(line)) lines.push_back(json::parse(line));
  }
  return lines;
}

AuditEntry entry(std::string account, std::string loan) {
  AuditEntry made;
  // The trailing 123 ms show up as ".123Z" in the expected line.
  made.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600123));  // 2026-01-01
  made.account = std::move(account);
  made.role = "nomina";
  made.address = "127.0.0.1";
  made.action = audit_action::kDownloadPdf;
  made.employee = "1001";
  made.loan = std::move(loan);
  made.status = 200;
  made.outcome = "ok";
  return made;
}

class AuditLogTest : public ::testing::Test {
 protected:
  voska_testing::TemporaryFolder folder_;
  // Declared after folder_ because it is initialised from it; members are built in declaration
  // order.
  const std::string path_ = folder_ / "accesos.jsonl";
};

TEST_F(AuditLogTest, EachAppendIsOneJsonLineReadBack) {
  runtime::Result<std::unique_ptr<AuditLog>> log = AuditLog::open(path_);
  ASSERT_TRUE(log) << log.message();
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  struct Case {
    std::string sent;
    std::string kept;
  };
  // The third text has 7 bytes: P, NUL, 1, ESC, [, 2, J. Its length is given so the NUL does not
  // end it, and the literal is split so that \x00 does not take in the 1.
  const Case cases[] = {
      {"P-2024-001", "P-2024-001"},
      {"P\n\"2024\"\\", "P \"2024\"\\"},        // a line feed shows as a blank; quotes survive JSON
      {std::string("P\x00" "1\x1b[2J", 7), "P?1?[2J"},  // NUL and ESC never reach a terminal
      {"Pe\xf1" "a", "Peña"},                    // Windows-1252 read as such
      {std::string(300, 'x'), std::string(256, 'x') + "…"},
  };
  for (const Case& c : cases) ASSERT_TRUE((*log)->append(entry("ana", c.sent)));
  const std::vector<json> lines = lines_of(path_);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["loan"], cases[i].kept) << i;
  const std::string text = read_file(path_);
  // Compares raw text, since parsed JSON would not show a change in the order of the keys.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            R"({"time":"2026-01-01T00:00:00.123Z","account":"ana","role":"nomina","address":"127.0.0.1",)"
            R"("action":"descargar-pdf","employee":"1001","loan":"P-2024-001","status":200,"outcome":"ok"})");

  // Reopened, it appends after what is there.
  log->reset();
  runtime::Result<std::unique_ptr<AuditLog>> again = AuditLog::open(path_);
  ASSERT_TRUE(again);
  ASSERT_TRUE((*again)->append(entry("luis", "P-1")));
  EXPECT_EQ(lines_of(path_).size(), std::size(cases) + 1);
}

TEST_F(AuditLogTest, EightThreadsGiveWholeLines) {
  std::unique_ptr<AuditLog> log = std::move(*AuditLog::open(path_));
  constexpr int kThreads = 8;
  constexpr int kEach = 100;
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kEach; ++i) {
        // Long lines, so a write that mixed them would show.
        EXPECT_TRUE(log->append(entry("hilo" + std::to_string(t), std::to_string(i) + std::string(200, 'p'))));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<json> lines = lines_of(path_);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
  std::set<std::pair<std::string, std::string>> seen;
  for (const json& line : lines) seen.emplace(line["account"], line["loan"]);
  // All 800 pairs must differ: a line written twice would keep the count right if another were
  // lost, but would shrink the set.
  EXPECT_EQ(seen.size(), lines.size());
}

TEST_F(AuditLogTest, AFailedAppendSaysSoAndLeavesTheOtherLinesWhole) {
  std::unique_ptr<AuditLog> log = std::move(*AuditLog::open(path_));
  ASSERT_TRUE(log->append(entry("ana", "P-1")));
  const auto size = fs::file_size(path_);
  {
    // An entry's line is much longer than 40 bytes, so the first write is short and the following
    // one fails. That leaves a fragment in the file and the line marked open.
    const voska_testing::FileSizeLimit full(size + 40);  // room for part of the next line only
    const runtime::Status appended = log->append(entry("ana", "P-2"));
    EXPECT_FALSE(appended);
    EXPECT_NE(appended.message().find(path_), std::string::npos) << appended.message();
  }
  // The limit ended with the block. This append first writes the line feed that closes the
  // fragment, then its own line.
  ASSERT_TRUE(log->append(entry("ana", "P-3")));
  std::istringstream in(read_file(path_));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // P-1, the fragment of P-2, and P-3; without that line feed the last two would share a line and
  // P-3 would be unreadable.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(json::accept(lines[0]));
  EXPECT_FALSE(json::accept(lines[1]));  // the cut line, alone on its line
  EXPECT_EQ(json::parse(lines[2])["loan"], "P-3");
}

TEST_F(AuditLogTest, APathThatIsNoRegularFileIsRefused) {
  fs::create_directory(folder_ / "carpeta");
  // Nobody reads this FIFO, so a blocking open for writing would hang the test here.
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  for (const std::string& path : {folder_ / "carpeta", folder_ / "fifo"}) {
    SCOPED_TRACE(path);
    const runtime::Result<std::unique_ptr<AuditLog>> log = AuditLog::open(path);
    ASSERT_FALSE(log);
    EXPECT_NE(log.message().find("no es un archivo regular"), std::string::npos) << log.message();
  }
  // Opening creates a missing file but not a missing folder, so this takes the general error
  // message rather than the one for irregular files.
  const runtime::Result<std::unique_ptr<AuditLog>> nowhere = AuditLog::open(folder_ / "no-existe/accesos");
  EXPECT_NE(nowhere.message().find("no se pudo abrir"), std::string::npos) << nowhere.message();
}

}  // namespace
}  // namespace serve::accounts
