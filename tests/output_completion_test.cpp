// The output completion with a preview queue made by hand: real page files on disk, some of
// them empty or missing, copied by the "MetaFile" destination with their index file.
#include "loanform/output_completion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appdata/run_session.h"
#include "appdata/delivery/print_preview.h"
#include "runtime/files/absolute_name.h"
#include "runtime/report/layout.h"
#include "runtime/report/report.h"
#include "runtime/window/batch_windows.h"
#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "testing/temporary_folder.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using loanform::OutputCompletion;
using appdata::RunOutcome;
using voska_testing::read_file;
using voska_testing::write_file;

constexpr const char* kFirstRecord = "#REPORT,AT(354,1604,7781,8875),PAPER(256,8500,11000)#DETAIL,AT(,,,240)";

// A report that prints nothing here: the completion only ends its (unbegun) last page.
constexpr const char* kEmptyLayout = R"({
  "name": "TEST$REPORT",
  "paper": {"kind": 256, "width": 8500, "height": 11000},
  "font": {"typeface": "Arial", "size": 8, "style": 400},
  "detail": {"x": 354, "y": 1604, "width": 7781, "height": 8875},
  "header": {"x": 365, "y": 990, "width": 7813, "height": 604, "controls": []},
  "footer": {"x": 354, "y": 10500, "width": 7823, "height": 156, "controls": []},
  "bands": [{"number": -1, "height": 240, "controls": [
    {"number": 1, "name": "?STRING1", "kind": "text", "text": "Linea", "x": 10, "y": 10}]}]
})";

class OutputCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In memory, so that a full disk in a test does not cut the messages.
    messages_ = open_memstream(&message_bytes_, &message_size_);
    ASSERT_NE(messages_, nullptr);
    // The copies are named relative to the test's folder: the output settings hold names of
    // at most 60 characters however long TMPDIR is.
    previous_folder_ = fs::current_path();
    fs::current_path(folder_);
    runtime::window::BatchAnswers answers;
    answers.print = false;
    session_.set_windows(runtime::window::make_batch_windows(answers, messages_, false));
    preview_ = std::make_unique<appdata::delivery::PrintPreviewClass>(session_.windows());

    runtime::Result<runtime::report::Layout> layout = runtime::report::Layout::parse(kEmptyLayout);
    ASSERT_TRUE(layout) << layout.message();
    auto report = runtime::report::Report::create(*layout, runtime::report::Bindings{}, session_.printer,
                                                       session_.font_faces());
    ASSERT_TRUE(report) << report.message();
    report_ = std::move(*report);
    ASSERT_TRUE(report_->open());
    report_->set_preview_queue(queue_);
  }
  void TearDown() override {
    if (!previous_folder_.empty()) fs::current_path(previous_folder_);
    if (messages_ != nullptr) std::fclose(messages_);
    std::free(message_bytes_);
  }

  // Names `page` in the preview queue, as the report engine would.
  void queue_page(const fs::path& page) {
    queue_.FILENAME = page.string();
    queue_.append();
  }

  // Runs the completion for `destination` with the copies named from `base`.
  void complete(const std::string& destination, const std::string& base) {
    session_.PVT.DESTINO = destination;
    session_.PVT.TMPFILE = base;
    outcome_ = RunOutcome{};
    OutputCompletion completion(session_, *report_, queue_, *preview_);
    completion.complete_output();
  }

  std::string messages() {
    std::fflush(messages_);
    return std::string(message_bytes_, message_size_);
  }

  voska_testing::TemporaryFolder temporary_;
  const fs::path& folder_ = temporary_.path();
  fs::path previous_folder_;
  std::FILE* messages_ = nullptr;
  char* message_bytes_ = nullptr;
  size_t message_size_ = 0;
  appdata::RunSession session_;  // its windows, output settings, disk text file and outcome
  std::unique_ptr<runtime::report::Report> report_;
  runtime::report::PreviewQueue queue_;
  std::unique_ptr<appdata::delivery::PrintPreviewClass> preview_;  // with the session's windows
  RunOutcome& outcome_ = session_.outcome;
};

// Three pages whose second file is empty: copies 001 (first page) and 002 (third page), and an
// index of three records.
TEST_F(OutputCompletionTest, EmptyPageIsSkippedAndTheNumberingHasNoGap) {
  write_file(folder_ / "page1.wmf", "first page");
  write_file(folder_ / "page2.wmf", "");
  write_file(folder_ / "page3.wmf", "third page");
  for (const char* page : {"page1.wmf", "page2.wmf", "page3.wmf"}) queue_page(folder_ / page);
  const std::string base = "copia";

  complete("MetaFile", base);

  EXPECT_EQ(read_file(base + "001.wmf"), "first page");
  EXPECT_EQ(read_file(base + "002.wmf"), "third page");
  EXPECT_FALSE(fs::exists(base + "003.wmf"));
  EXPECT_EQ(read_file(base + ".wsy"),
            std::string(kFirstRecord) + "\r\n" + base + "001.wmf\r\n" + base + "002.wmf\r\n");
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(outcome_.outcome, runtime::Outcome::kCompleted);
}

// A name given with the copies' own ending loses it: "forma.wmf" makes forma001.wmf and
// forma.wsy, never forma.wmf001.wmf.
TEST_F(OutputCompletionTest, ANameEndingInWmfOrWsyLosesThatEnding) {
  write_file(folder_ / "page1.wmf", "first page");
  queue_page(folder_ / "page1.wmf");
  for (const char* given : {"forma.wmf", "forma.WSY"}) {
    SCOPED_TRACE(given);
    const std::string base = "forma";
    fs::remove(base + "001.wmf");
    fs::remove(base + ".wsy");

    complete("MetaFile", given);

    EXPECT_EQ(read_file(base + "001.wmf"), "first page");
    EXPECT_EQ(read_file(base + ".wsy"), std::string(kFirstRecord) + "\r\n" + base + "001.wmf\r\n");
    EXPECT_FALSE(fs::exists(std::string(given) + "001.wmf"));
    EXPECT_EQ(messages(), "");
    // The line names the files by their absolute names.
    const std::string named = runtime::files::absolute_name(base);
    EXPECT_EQ(outcome_.written.back(), "Copias de página: " + named + "001.wmf (1 página), índice " + named + ".wsy");
  }
}

TEST(PageCopyBase, OnlyTheCopiesOwnEndingGoes) {
  const struct {
    const char* given;
    const char* base;
  } cases[] = {
      {"forma.wmf", "forma"},       {"forma.WMF", "forma"},   {"dir/forma.Wsy", "dir/forma"},
      {"forma", "forma"},           {"forma.pdf", "forma.pdf"}, {"forma.wmf.wmf", "forma.wmf"},
      {".wmf", ".wmf"},             {"dir/.wsy", "dir/.wsy"}, {"formawmf", "formawmf"},
      {"año.wmf", "año"},
  };
  for (const auto& c : cases) EXPECT_EQ(loanform::page_copy_base(c.given), c.base) << c.given;
}

// A missing page counts nothing either; the first copy is still 001.
TEST_F(OutputCompletionTest, MissingPageIsSkipped) {
  write_file(folder_ / "page2.wmf", "second page");
  queue_page(folder_ / "gone.wmf");
  queue_page(folder_ / "page2.wmf");
  const std::string base = "copia";

  complete("METAFILE", base);

  EXPECT_EQ(read_file(base + "001.wmf"), "second page");
  EXPECT_EQ(read_file(base + ".wsy"), std::string(kFirstRecord) + "\r\n" + base + "001.wmf\r\n");
}

// When no page could be copied no index is written, so that of an earlier run stays.
TEST_F(OutputCompletionTest, NoCopiesLeaveAnEarlierIndexAlone) {
  write_file(folder_ / "empty.wmf", "");
  queue_page(folder_ / "empty.wmf");
  queue_page(folder_ / "gone.wmf");
  const std::string base = "copia";
  write_file(base + ".wsy", "earlier index\r\n");

  complete("MetaFile", base);

  EXPECT_EQ(read_file(base + ".wsy"), "earlier index\r\n");
  EXPECT_FALSE(fs::exists(base + "001.wmf"));
}

// A disk that fills up while the new index is written leaves the earlier index whole, says so,
// and the copies made before stay.
TEST_F(OutputCompletionTest, AFullDiskKeepsTheEarlierIndexWhole) {
  write_file(folder_ / "page1.wmf", "first page");
  write_file(folder_ / "page2.wmf", "second page");
  for (const char* page : {"page1.wmf", "page2.wmf"}) queue_page(folder_ / page);
  const std::string base = "copia";
  const std::string earlier = std::string(kFirstRecord) + "\r\n" + base + "001.wmf\r\n";
  write_file(base + ".wsy", earlier);

  {
    // Room for the page copies, not for the index.
    voska_testing::FileSizeLimit full_disk(std::string(kFirstRecord).size());
    complete("MetaFile", base);
  }

  EXPECT_EQ(read_file(base + ".wsy"), earlier);
  EXPECT_EQ(read_file(base + "002.wmf"), "second page");
  EXPECT_NE(messages().find(base + ".wsy"), std::string::npos) << messages();
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary left: " << entry.path();
  }
}

// Other destinations, "Disco" among them, make no copies here.
TEST_F(OutputCompletionTest, OtherDestinationsMakeNoCopies) {
  write_file(folder_ / "page1.wmf", "first page");
  queue_page(folder_ / "page1.wmf");
  const std::string base = "copia";
  for (const char* destination : {"Disco", "Impresora", "Meta File"}) {
    SCOPED_TRACE(destination);
    complete(destination, base);
    EXPECT_FALSE(fs::exists(base + "001.wmf"));
    EXPECT_FALSE(fs::exists(base + ".wsy"));
  }
}

// A copy that cannot be written is told to the user with its file and is not listed: the
// index names only copies that exist.
TEST_F(OutputCompletionTest, FailedCopyIsReportedAndNotListed) {
  write_file(folder_ / "page1.wmf", "first page");
  queue_page(folder_ / "page1.wmf");
  const std::string base = "none/copia";

  complete("MetaFile", base);

  EXPECT_NE(messages().find(base + "001.wmf"), std::string::npos) << messages();
  EXPECT_FALSE(fs::exists(base + ".wsy"));
  // The run's outcome names the failure: the form was made, a delivery failed.
  EXPECT_EQ(outcome_.outcome, runtime::Outcome::kDeliveryFailed);
  ASSERT_EQ(outcome_.failures.size(), 1u);
  EXPECT_NE(outcome_.failures[0].find(base + "001.wmf"), std::string::npos) << outcome_.failures[0];
}

// A page whose copy fails leaves its number unused: the next pages keep their own numbers, the
// index lists the copies that exist under them, and the failure is named.
TEST_F(OutputCompletionTest, AFailedCopyKeepsTheNextPagesOnTheirOwnNumbers) {
  for (const char* page : {"page1.wmf", "page2.wmf", "page3.wmf", "page4.wmf"}) {
    write_file(folder_ / page, std::string("contents of ") + page);
    queue_page(folder_ / page);
  }
  const std::string base = "copia";
  fs::create_directory(base + "002.wmf");  // a folder holds the second copy's name

  complete("MetaFile", base);

  EXPECT_EQ(read_file(base + "001.wmf"), "contents of page1.wmf");
  EXPECT_TRUE(fs::is_directory(base + "002.wmf"));
  EXPECT_EQ(read_file(base + "003.wmf"), "contents of page3.wmf");
  EXPECT_EQ(read_file(base + "004.wmf"), "contents of page4.wmf");
  EXPECT_EQ(read_file(base + ".wsy"), std::string(kFirstRecord) + "\r\n" + base + "001.wmf\r\n" + base +
                                          "003.wmf\r\n" + base + "004.wmf\r\n");
  EXPECT_EQ(outcome_.outcome, runtime::Outcome::kDeliveryFailed);
  ASSERT_EQ(outcome_.failures.size(), 1u);
  EXPECT_NE(outcome_.failures[0].find(base + "002.wmf"), std::string::npos) << outcome_.failures[0];
  ASSERT_EQ(outcome_.written.size(), 1u);
  const std::string named = runtime::files::absolute_name(base);
  EXPECT_EQ(outcome_.written[0], "Copias de página: " + named + "001.wmf, " + named + "003.wmf a " + named +
                                     "004.wmf (3 páginas), índice " + named + ".wsy");
}

// On a disk that fills up, the pages too big for it fail each with its name, and a page that
// still fits is written under its own number, never under the number of a page that failed.
TEST_F(OutputCompletionTest, AFullDiskNeverPutsAPageUnderAnotherNumber) {
  const std::string big(4000, 'x');
  write_file(folder_ / "page1.wmf", big);
  write_file(folder_ / "page2.wmf", big);
  write_file(folder_ / "page3.wmf", "third page");
  for (const char* page : {"page1.wmf", "page2.wmf", "page3.wmf"}) queue_page(folder_ / page);
  const std::string base = "c";
  {
    voska_testing::FileSizeLimit full_disk(1000);  // room for the small page and the index
    complete("MetaFile", base);
  }
  EXPECT_FALSE(fs::exists(base + "001.wmf"));
  EXPECT_FALSE(fs::exists(base + "002.wmf"));
  EXPECT_EQ(read_file(base + "003.wmf"), "third page");
  EXPECT_EQ(read_file(base + ".wsy"), std::string(kFirstRecord) + "\r\n" + base + "003.wmf\r\n");
  ASSERT_EQ(outcome_.failures.size(), 2u);
  EXPECT_NE(outcome_.failures[0].find(base + "001.wmf"), std::string::npos) << outcome_.failures[0];
  EXPECT_NE(outcome_.failures[1].find(base + "002.wmf"), std::string::npos) << outcome_.failures[1];
  ASSERT_EQ(outcome_.written.size(), 1u);
  const std::string named = runtime::files::absolute_name(base);
  EXPECT_EQ(outcome_.written[0], "Copias de página: " + named + "003.wmf (1 página), índice " + named + ".wsy");
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary left: " << entry.path();
  }
}

}  // namespace
}  // namespace voska_e2e
