#include "runtime/printer/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "runtime/pages/glyph_page_hold.h"
#include "runtime/pages/metafile.h"
#include "runtime/report/report.h"
#include "testing/cups_jobs.h"
#include "testing/file_contents.h"
#include "testing/page_document.h"
#include "testing/pdf_reader.h"
#include "testing/process.h"
#include "testing/process_threads.h"
#include "testing/temporary_folder.h"

namespace runtime::printer {
namespace {

namespace fs = std::filesystem;
using voska_testing::document_of;
using voska_testing::pdf_text;
using voska_testing::read_file;
using voska_testing::threads_once_settled;
using voska_testing::threads_running;
using voska_testing::write_file;

pages::TextRun text_at(int x, int baseline, std::string text) {
  pages::TextRun run;
  run.x = x;
  run.baseline = baseline;
  run.clip = {x, baseline - 120, x + 3000, baseline + 30};
  run.text = std::move(text);
  return run;
}

const char* env(const char* name) { return voska_testing::env_or_null(name); }

// A report of one band of a name, two bands to a page.
constexpr const char* kTinyLayout = R"({
  "name": "TINY", "paper": {"kind": 256, "width": 8500, "height": 11000},
  "font": {"typeface": "Arial", "size": 8},
  "detail": {"x": 354, "y": 1604, "width": 7781, "height": 8875},
  "header": {"x": 365, "y": 990, "width": 7813, "height": 604, "controls": [
    {"number": 1, "name": "?PAGECOUNT", "kind": "variable", "variable": "PAGECOUNT", "picture": "@pPagina <<<#p",
     "x": 6375, "y": 21}]},
  "footer": {"x": 354, "y": 10500, "width": 7823, "height": 156},
  "bands": [{"name": "?ROW", "number": 1, "height": 3000, "controls": [
    {"number": 2, "name": "?NAME", "kind": "variable", "variable": "NAME", "picture": "@s30", "x": 100, "y": 100}]}]
})";

pages::FontFaces& test_faces() {
  static pages::FontFaces faces;
  return faces;
}

// A report of kTinyLayout whose band prints `name`, which must outlive it.
// The report prints with `settings`, which must outlive it too, and draws with faces of the
// tests'.
Result<std::unique_ptr<report::Report>> tiny_report(String<30>& name, PrinterSettings& settings) {
  Result<report::Layout> layout = report::Layout::parse(kTinyLayout);
  if (!layout) return layout.status();
  report::Bindings bindings;
  bindings.bind("NAME", name);
  return report::Report::create(*layout, std::move(bindings), settings, test_faces());
}

// Prints the page files `files` as a report prints its pages: to the destination `settings`
// give now, their document drawn (ahead) in the format that destination takes.
Result<Printed> print_files(const PrinterSettings& settings, const std::vector<std::string>& files,
                            std::string_view title) {
  const Destination where = settings.destination();
  const Result<pages::DocumentFormat> format = document_format(where);
  std::unique_ptr<pages::DocumentRender> document;
  if (format) {
    document = std::make_unique<pages::DocumentRender>(*format, pages::DocumentRender::Drawing::kAhead, test_faces());
    for (const std::string& file : files) document->add_page(file, read_file(file));
  }
  return print_document(where, document.get(), title);
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 2; ++n) {
      pages::Page page;
      page.items.emplace_back(text_at(1000, 1000, "Formato de Libranza"));
      page.items.emplace_back(text_at(1000, 1300, "Pagina " + std::to_string(n) + " señores"));
      pages_.push_back(folder_ + "/page-" + std::to_string(n) + ".wmf");
      write_file(pages_.back(), pages::write_metafile(page).value());
    }
    settings.set_print_to_file(false);
    settings.set_print_to_file_name("");
    settings.set_copies(1);
  }
  // Names in the folder other than the page files: what printing left behind.
  std::vector<std::string> left_in_folder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("page-", 0) != 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  voska_testing::TemporaryFolder temporary_;
  const std::string folder_ = temporary_.path().string();
  std::vector<std::string> pages_;
  PrinterSettings settings;  // a run's, fresh
};

TEST_F(PrinterTest, SettingsAreKept) {
  settings.set_device_name("PostScript");
  settings.set_print_to_file(true);
  settings.set_print_to_file_name("/tmp/x.ps");
  settings.set_copies(3);
  EXPECT_EQ(settings.device_name(), "PostScript");
  EXPECT_TRUE(settings.print_to_file());
  EXPECT_EQ(settings.print_to_file_name(), "/tmp/x.ps");
  EXPECT_EQ(settings.copies(), 3);
  settings.set_copies(0);
  EXPECT_EQ(settings.copies(), 1);
}

TEST_F(PrinterTest, FileDevicesWriteTheirFormatUnderTheFileName) {
  struct Case {
    std::string device;
    bool to_file;
    std::string name;
    std::string starts_with;
  };
  const Case cases[] = {
      {"PDF", true, "form.pdf", "%PDF-"},
      {"PostScript", true, "form.ps", "%!PS-Adobe"},
      {"PostScript", true, "form2.ps", "%!PS-Adobe"},
      {"any-cups-queue", true, "queue.pdf", "%PDF-"},  // a queue printed to a file gets PDF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    settings.set_device_name(c.device);
    settings.set_print_to_file(c.to_file);
    settings.set_print_to_file_name(folder_ + "/" + c.name);
    const Result<Printed> printed = print_files(settings, pages_, "TEST");
    ASSERT_TRUE(printed) << printed.message();
    EXPECT_EQ(printed->file, folder_ + "/" + c.name);
    EXPECT_EQ(printed->pages, 2);
    const std::string written = read_file(folder_ + "/" + c.name);
    EXPECT_EQ(written.rfind(c.starts_with, 0), 0u);
  }
  const std::string text = pdf_text(folder_ + "/form.pdf");
  EXPECT_NE(text.find("Formato de Libranza"), std::string::npos) << text;
  EXPECT_NE(text.find("Pagina 2 señores"), std::string::npos) << text;
  EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"form.pdf", "form.ps", "form2.ps", "queue.pdf"}));
}

TEST_F(PrinterTest, AFailedPrintToFileIsReportedAndLeavesNothingHalfWritten) {
  struct Case {
    const char* what;
    std::string device;
    std::string name;
    bool break_a_page;
    std::string message_has;
  };
  const std::string kept = folder_ + "/kept.pdf";
  write_file(kept, "earlier content");
  const Case cases[] = {
      {"no file name", "PDF", "", false, "nombre del archivo"},
      {"missing folder", "PDF", folder_ + "/none/form.pdf", false, "no existe"},
      {"a folder as the name", "PostScript", folder_, false, "no es un nombre de archivo"},
      {"a folder that cannot be written", "PDF", "/proc/voska-form.pdf", false, "/proc/voska-form.pdf"},
      {"a truncated page file", "PDF", kept, true, "page-2.wmf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.break_a_page) write_file(pages_[1], read_file(pages_[1]).substr(0, 60));
    settings.set_device_name(c.device);
    settings.set_print_to_file(true);
    settings.set_print_to_file_name(c.name);
    Status status = print_files(settings, pages_, "TEST").status();
    ASSERT_FALSE(status);
    EXPECT_NE(status.message().find(c.message_has), std::string::npos) << status.message();
  }
  EXPECT_EQ(read_file(kept), "earlier content");
  // A file device with print-to-file off has no file to print to: a name left from an
  // earlier print is not written over.
  settings.set_device_name("PDF");
  settings.set_print_to_file(false);
  settings.set_print_to_file_name(kept);
  const Status status = print_files(settings, pages_, "TEST").status();
  EXPECT_FALSE(status);
  EXPECT_NE(status.message().find("solo imprime en un archivo"), std::string::npos) << status.message();
  EXPECT_EQ(read_file(kept), "earlier content");
  EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"kept.pdf"}));
  EXPECT_FALSE(fs::exists(folder_ + "/none"));
}

TEST_F(PrinterTest, DevicesAreTheCupsQueuesAndTheFileDevices) {
  std::vector<std::string> names = devices();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[names.size() - 3], "PDF");
  EXPECT_EQ(names[names.size() - 2], "PDF/A");
  EXPECT_EQ(names.back(), "PostScript");
  if (const char* queue = env("VOSKA_CUPS_QUEUE")) {
    EXPECT_NE(std::find(names.begin(), names.end(), queue), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), env("VOSKA_CUPS_STOPPED_QUEUE")), names.end());
  }
}

TEST(PrinterStart, DeviceAtStartIsTheCupsDefaultOrPdf) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the default is looked up anew
  PrinterSettings settings;
  if (const char* queue = env("VOSKA_CUPS_QUEUE")) {
    const std::string expected = queue;
    EXPECT_EXIT(std::exit(settings.device_name() == expected ? 0 : 1), ::testing::ExitedWithCode(0), "");
  }
  EXPECT_EXIT(
      {
        setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
        std::exit(settings.device_name() == "PDF" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The device as set is blank until someone sets it or looks the default up; a blank makes the
// default current again, to be looked up when asked for.
TEST(PrinterStart, TheDefaultDeviceIsLookedUpOnlyWhenAskedFor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the default is looked up anew
  PrinterSettings settings;
  EXPECT_EXIT(
      {
        setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
        bool ok = settings.device_setting().empty();
        settings.set_device_name("PostScript");
        ok = ok && settings.device_setting() == "PostScript" && settings.device_name() == "PostScript";
        settings.set_device_name("");
        ok = ok && settings.device_setting().empty();
        ok = ok && settings.device_name() == "PDF" && settings.device_setting() == "PDF";  // looked up now
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Settings made fresh, as each run's are, start from the defaults, whatever another run's say,
// and two runs on two threads each print where their own settings say.
TEST_F(PrinterTest, EachRunOnItsThreadPrintsWithItsOwnSettings) {
  const std::string mine = folder_ + "/mine.pdf";
  const std::string theirs = folder_ + "/theirs.ps";
  settings.set_device_name(kPdfDevice);
  settings.set_print_to_file(true);
  settings.set_print_to_file_name(mine);
  settings.set_copies(2);
  std::string seen_device;
  bool seen_to_file = true;
  std::string seen_name = "?";
  int seen_copies = 0;
  Status printed_there;
  std::thread other([&] {
    PrinterSettings their_settings;  // the other run's
    seen_device = their_settings.device_name();
    seen_to_file = their_settings.print_to_file();
    seen_name = their_settings.print_to_file_name();
    seen_copies = their_settings.copies();
    their_settings.set_device_name(kPostScriptDevice);
    their_settings.set_print_to_file(true);
    their_settings.set_print_to_file_name(theirs);
    printed_there = print_files(their_settings, pages_, "other").status();
  });
  other.join();
  // The other run started from the defaults, not from this run's settings...
  EXPECT_NE(seen_name, mine);
  EXPECT_FALSE(seen_to_file);
  EXPECT_EQ(seen_copies, 1);
  EXPECT_FALSE(seen_device.empty());
  // ...and what it set stayed its own.
  EXPECT_EQ(settings.device_name(), kPdfDevice);
  EXPECT_EQ(settings.print_to_file_name(), mine);
  EXPECT_EQ(settings.copies(), 2);
  ASSERT_TRUE(printed_there) << printed_there.message();
  ASSERT_TRUE(print_files(settings, pages_, "this"));
  EXPECT_EQ(read_file(theirs).rfind("%!PS", 0), 0u);
  EXPECT_EQ(read_file(mine).rfind("%PDF-", 0), 0u);
}

// Adds a queue to print to. The skip returns from SetUp before the pages are written, which does
// no harm because the test body then does not run.
class CupsTest : public PrinterTest {
 protected:
  void SetUp() override {
    if (env("CUPS_SERVER") == nullptr || env("VOSKA_CUPS_JOBS") == nullptr) {
      GTEST_SKIP() << "no test CUPS server (scripts/test starts one)";
    }
    PrinterTest::SetUp();
    // The process number keeps apart the same test run by several processes at once, as in
    // "OneJobToTheQueueWithItsCopies-4242".
    title_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(getpid());
  }

  std::string title_;
};

TEST_F(CupsTest, OneJobToTheQueueWithItsCopies) {
  settings.set_device_name(env("VOSKA_CUPS_QUEUE"));
  settings.set_copies(3);
  const Result<Printed> printed = print_files(settings, pages_, title_);
  ASSERT_TRUE(printed) << printed.message();
  // What was delivered, for the run's summary: the job's number, its pages and copies.
  EXPECT_GT(printed->job_id, 0);
  EXPECT_EQ(printed->pages, 2);
  EXPECT_EQ(printed->copies, 3);
  EXPECT_EQ(printed->device, env("VOSKA_CUPS_QUEUE"));
  EXPECT_EQ(printed->file, "");
  // Other tests print to the same server at the same time: the job is told apart by its title.
  const std::optional<voska_testing::StoredJob> job = voska_testing::wait_for_job_titled(title_);
  ASSERT_TRUE(job) << "the backend stored no job";
  EXPECT_NE(job->options.find("copies=3\n"), std::string::npos) << job->options;
  EXPECT_EQ(read_file(job->data).rfind("%PDF-", 0), 0u);
  // One job holds both pages.
  const std::string text = pdf_text(job->data);
  EXPECT_NE(text.find("Formato de Libranza"), std::string::npos) << text;
  EXPECT_NE(text.find("Pagina 1 señores"), std::string::npos) << text;
  EXPECT_NE(text.find("Pagina 2 señores"), std::string::npos) << text;
}

TEST_F(CupsTest, AStoppedOrMissingQueueIsAReportedFailure) {
  struct Case {
    std::string device;
    std::string message_has;
  };
  const Case cases[] = {
      {env("VOSKA_CUPS_STOPPED_QUEUE"), "detenida"},
      {"no-such-queue", "no existe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    settings.set_device_name(c.device);
    Status status = print_files(settings, pages_, title_).status();
    ASSERT_FALSE(status);
    EXPECT_NE(status.message().find(c.device), std::string::npos) << status.message();
    EXPECT_NE(status.message().find(c.message_has), std::string::npos) << status.message();
  }
  const voska_testing::ProcessResult queued = voska_testing::run_process({"lpstat", "-o", env("VOSKA_CUPS_STOPPED_QUEUE")});
  EXPECT_EQ(queued.out, "");  // nothing waits in the stopped queue
  EXPECT_FALSE(voska_testing::job_titled(title_));
}

// A report printing to a queue draws its pages ahead as PDF: the job holds, byte for byte, the
// document of the page files it wrote.
TEST_F(CupsTest, AReportDrawnAheadSendsTheJobTheDocumentOfItsPages) {
  String<30> name{"Andrés"};
  Result<std::unique_ptr<report::Report>> created = tiny_report(name, settings);
  ASSERT_TRUE(created) << created.message();
  report::Report& r = **created;
  settings.set_device_name(env("VOSKA_CUPS_QUEUE"));
  ASSERT_TRUE(r.open());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.print(1));
  ASSERT_TRUE(r.end_page());
  const Result<std::string> expected = document_of({r.folder() + "/page-0001.wmf", r.folder() + "/page-0002.wmf"});
  ASSERT_TRUE(expected) << expected.message();
  r.set_job_title(title_);
  const Status closed = r.close();
  ASSERT_TRUE(closed) << closed.message();
  const std::optional<voska_testing::StoredJob> job = voska_testing::wait_for_job_titled(title_);
  ASSERT_TRUE(job) << "the backend stored no job";
  EXPECT_TRUE(read_file(job->data) == *expected) << "the job is not the document of the page files";
}

// Closing a report prints its pages only with flush-preview on; a destination that takes no
// pages is told when the pages print, with printing's own message.
TEST_F(PrinterTest, ReportClosePrintsThePreviewQueueWhenFlushPreviewIsOn) {
  struct Case {
    bool flush;
    std::string device;
    bool to_file;
    std::string file_name;
    bool printed;
    std::string refusal_has;  // empty when the close succeeds
  };
  const Case cases[] = {
      {true, "PDF", true, folder_ + "/flushed.pdf", true, ""},
      {false, "PDF", true, folder_ + "/not-flushed.pdf", false, ""},
      {true, "PDF", true, "", false, "No se indicó el nombre del archivo para imprimir en el dispositivo PDF"},
      {true, "PDF", false, folder_ + "/left-from-before.pdf", false, "solo imprime en un archivo"},
      {false, "PDF", false, folder_ + "/left-from-before.pdf", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name + (c.flush ? " flushed" : " not flushed"));
    String<30> name{"Andrés"};
    Result<std::unique_ptr<report::Report>> created = tiny_report(name, settings);
    ASSERT_TRUE(created) << created.message();
    report::Report& r = **created;
    report::PreviewQueue queue;
    settings.set_device_name(c.device);
    settings.set_print_to_file(c.to_file);
    settings.set_print_to_file_name(c.file_name);
    ASSERT_TRUE(r.open());
    r.set_preview_queue(queue);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(r.print(1));
    ASSERT_TRUE(r.end_page());
    r.set_flush_preview(c.flush);
    Status closed = r.close();
    EXPECT_EQ(closed.is_ok(), c.refusal_has.empty()) << closed.message();
    if (!c.refusal_has.empty()) {
      EXPECT_NE(closed.message().find(c.refusal_has), std::string::npos) << closed.message();
    }
    if (!c.file_name.empty()) {
      EXPECT_EQ(fs::exists(c.file_name), c.printed);
    }
    EXPECT_EQ(r.printed().has_value(), c.printed);
  }
  const std::string text = pdf_text(folder_ + "/flushed.pdf");
  // Two pages of two bands each.
  int names = 0;
  for (size_t at = text.find("Andrés"); at != std::string::npos; at = text.find("Andrés", at + 1)) ++names;
  EXPECT_EQ(names, 4) << text;
  const size_t page_break = text.find('\f');
  ASSERT_NE(page_break, std::string::npos);
  EXPECT_NE(text.find("Pagina"), std::string::npos);
  EXPECT_NE(text.find("Pagina", page_break), std::string::npos);
}

// A report reads where its pages go when it opens, and draws each page into that document as it
// writes it: on a thread of its own, or, not expected to print, only when closing prints. What
// closing prints is the document of the page files written since the open, wherever the settings
// point by then. A report released before its close ends that thread and prints nothing.
TEST_F(PrinterTest, ReportDrawsItsPagesOnAThreadAsItWritesThemAndPrintsWhereItWasOpened) {
  struct Case {
    const char* what;
    bool expected_to_print;
    bool settings_changed_after_open;
    bool closed;
  };
  const Case cases[] = {
      {"drawn ahead", true, false, true},
      {"drawn when printed", false, false, true},
      {"PostScript asked after the open", true, true, true},
      {"released before the close", true, false, false},
  };
  const std::string printed = folder_ + "/form.out";
  const std::string elsewhere = folder_ + "/elsewhere.ps";
  // The thread that holds cairo's glyph pages for the process's life is counted before.
  pages::hold_glyph_pages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(printed);
    const size_t before = threads_running();
    String<30> name{"Andrés"};
    Result<std::unique_ptr<report::Report>> created = tiny_report(name, settings);
    ASSERT_TRUE(created) << created.message();
    std::unique_ptr<report::Report> r = std::move(*created);
    settings.set_device_name("PDF");
    settings.set_print_to_file(true);
    settings.set_print_to_file_name(printed);
    r->set_print_expected(c.expected_to_print);
    ASSERT_TRUE(r->open());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(r->print(1));
    ASSERT_TRUE(r->end_page());
    EXPECT_EQ(threads_running(), before + (c.expected_to_print ? 1 : 0));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(r->folder())) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 3u);
    if (!c.closed) {
      const std::string folder = r->folder();
      r.reset();
      EXPECT_EQ(threads_once_settled(before), before);
      EXPECT_FALSE(fs::exists(folder));
      EXPECT_FALSE(fs::exists(printed));
      continue;
    }
    if (c.settings_changed_after_open) {
      settings.set_device_name("PostScript");
      settings.set_print_to_file_name(elsewhere);
    }
    const Result<std::string> expected = document_of(files);
    ASSERT_TRUE(expected) << expected.message();
    const Status closed = r->close();
    ASSERT_TRUE(closed) << closed.message();
    EXPECT_EQ(threads_once_settled(before), before);
    EXPECT_TRUE(read_file(printed) == *expected) << "the printed document is not the document of its files";
    EXPECT_FALSE(fs::exists(elsewhere));
    ASSERT_TRUE(r->printed());
    EXPECT_EQ(r->printed()->pages, 3);
    EXPECT_EQ(r->printed()->device, "PDF");
    EXPECT_EQ(r->printed()->file, printed);
  }
}

}  // namespace
}  // namespace runtime::printer
