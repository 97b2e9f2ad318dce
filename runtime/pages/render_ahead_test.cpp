#include "runtime/pages/render_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/pages/metafile.h"
#include "runtime/pages/renderers.h"
#include "testing/file_contents.h"
#include "testing/pdf_reader.h"
#include "testing/process_threads.h"
#include "testing/temporary_folder.h"

namespace runtime::report {
namespace {

namespace fs = std::filesystem;
using voska_testing::read_file;
using voska_testing::threads_once_settled;
using voska_testing::threads_running;
using voska_testing::write_file;

TextRun text_at(int x, int baseline, std::string text) {
  TextRun run;
  run.font = {"Arial", 139, 400, false, false, false};
  run.x = x;
  run.baseline = baseline;
  run.clip = {x, baseline - 130, x + 3000, baseline + 40};
  run.text = std::move(text);
  return run;
}

Result<std::string> rendered(const std::vector<std::string>& files, DocumentFormat format) {
  return format == DocumentFormat::kPdf ? render_pdf(files) : render_postscript(files);
}

// Three page files as the report engine writes them, the last one landscape; each is handed
// to the render as it is written.
class RenderAheadOnItsThread : public ::testing::Test {
 public:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) {
      Page page;
      if (n == 3) std::swap(page.width, page.height);
      page.items.emplace_back(text_at(1000, 1000, "Formato de Libranza"));
      page.items.emplace_back(text_at(1000, 1300, "Página " + std::to_string(n) + ", señores"));
      page.items.emplace_back(LineRun{1000, 1400, 7000, 1400, 10, 0});
      files_.push_back(folder_ / ("page-000" + std::to_string(n) + ".wmf"));
      bytes_.push_back(write_metafile(page).value());
      write_file(files_.back(), bytes_.back());
    }
  }
  std::unique_ptr<RenderAhead> handed_every_page(DocumentFormat format) {
    auto ahead = std::make_unique<RenderAhead>(format);
    for (size_t i = 0; i < files_.size(); ++i) ahead->add_page(files_[i], bytes_[i]);
    return ahead;
  }

  voska_testing::TemporaryFolder folder_;
  std::vector<std::string> files_;
  std::vector<std::string> bytes_;
};

// The pages printed as they were handed over: the document is the one the renderer makes of
// the files, byte for byte, and it was drawn on a thread of its own.
TEST_F(RenderAheadOnItsThread, TheSamePagesInTheSameFormatGiveTheRenderersDocument) {
  for (const DocumentFormat format : {DocumentFormat::kPdf, DocumentFormat::kPostScript}) {
    SCOPED_TRACE(format == DocumentFormat::kPdf ? "PDF" : "PostScript");
    const size_t before = threads_running();
    std::unique_ptr<RenderAhead> ahead = handed_every_page(format);
    EXPECT_EQ(threads_running(), before + 1);
    const std::optional<std::string> document = ahead->take_document(files_, format);
    ASSERT_TRUE(document);
    const Result<std::string> expected = rendered(files_, format);
    ASSERT_TRUE(expected) << expected.message();
    EXPECT_TRUE(*document == *expected) << "the documents differ";
    ahead.reset();
    EXPECT_EQ(threads_once_settled(before), before);
  }
  std::unique_ptr<RenderAhead> ahead = handed_every_page(DocumentFormat::kPdf);
  write_file(folder_ / "out.pdf", ahead->take_document(files_, DocumentFormat::kPdf).value_or(""));
  const std::string text = voska_testing::pdf_text(folder_ / "out.pdf");
  EXPECT_NE(text.find("Página 3, señores"), std::string::npos) << text;
}

// Whatever differs from what was drawn drops the document, and the files are rendered as always.
TEST_F(RenderAheadOnItsThread, AnyOtherListFormatOrFileContentIsNotTaken) {
  struct Case {
    const char* what;
    std::function<std::vector<std::string>(RenderAheadOnItsThread&)> files;
    DocumentFormat format = DocumentFormat::kPdf;
  };
  const Case cases[] = {
      {"another order", [](auto& t) { return std::vector{t.files_[1], t.files_[0], t.files_[2]}; }},
      {"fewer pages", [](auto& t) { return std::vector{t.files_[0], t.files_[1]}; }},
      {"a page more", [](auto& t) { return std::vector{t.files_[0], t.files_[1], t.files_[2], t.files_[0]}; }},
      {"no pages", [](auto&) { return std::vector<std::string>{}; }},
      {"another format", [](auto& t) { return t.files_; }, DocumentFormat::kPostScript},
      {"a page written again after it was handed over",
       [](auto& t) {
         std::string bytes = t.bytes_[1];
         bytes[bytes.size() - 10] ^= 1;  // same size, one bit
         write_file(t.files_[1], bytes);
         return t.files_;
       }},
      {"a page written longer", [](auto& t) { write_file(t.files_[2], t.bytes_[2] + '\0'); return t.files_; }},
      {"a page removed", [](auto& t) { fs::remove(t.files_[0]); return t.files_; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = threads_running();
    std::unique_ptr<RenderAhead> ahead = handed_every_page(DocumentFormat::kPdf);
    const std::vector<std::string> files = c.files(*this);
    EXPECT_FALSE(ahead->take_document(files, c.format));
    ahead.reset();
    EXPECT_EQ(threads_once_settled(before), before);
    for (size_t i = 0; i < files_.size(); ++i) write_file(files_[i], bytes_[i]);
  }
  // Nothing handed over matches nothing.
  RenderAhead idle(DocumentFormat::kPdf);
  EXPECT_FALSE(idle.take_document(files_, DocumentFormat::kPdf));
}

// A page that cannot be read or drawn here leaves the document to the renderer, which tells
// the fault as it always does: the error names the file, and no document is made.
TEST_F(RenderAheadOnItsThread, AFaultyPageLeavesTheErrorToTheRenderer) {
  const std::string truncated = bytes_[1].substr(0, 60);
  write_file(files_[1], truncated);
  RenderAhead ahead(DocumentFormat::kPdf);
  ahead.add_page(files_[0], bytes_[0]);
  ahead.add_page(files_[1], truncated);
  ahead.add_page(files_[2], bytes_[2]);
  EXPECT_FALSE(ahead.take_document(files_, DocumentFormat::kPdf));
  const Result<std::string> document = render_pdf(files_);
  ASSERT_FALSE(document);
  EXPECT_NE(document.message().find("page-0002.wmf"), std::string::npos) << document.message();
}

// A render dropped while it draws (its owner released early, by a halt or an error) ends its
// thread before the destructor returns and leaves nothing beside the page files.
TEST_F(RenderAheadOnItsThread, ADroppedRenderEndsItsThreadAndLeavesNothing) {
  const size_t before = threads_running();
  for (const DocumentFormat format : {DocumentFormat::kPdf, DocumentFormat::kPostScript}) {
    auto ahead = std::make_unique<RenderAhead>(format);
    for (int round = 0; round < 40; ++round) {
      for (size_t i = 0; i < files_.size(); ++i) ahead->add_page(files_[i], bytes_[i]);
    }
    EXPECT_EQ(threads_running(), before + 1);
    ahead.reset();
    EXPECT_EQ(threads_once_settled(before), before);
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_.path())) left.push_back(entry.path().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, files_);
}

}  // namespace
}  // namespace runtime::report
