#include "runtime/pages/document_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/pages/metafile.h"
#include "testing/file_contents.h"
#include "testing/pdf_reader.h"
#include "testing/process_threads.h"
#include "testing/temporary_folder.h"

namespace runtime::pages {
namespace {

namespace fs = std::filesystem;
using voska_testing::threads_once_settled;
using voska_testing::threads_running;
using voska_testing::write_file;
using Drawing = DocumentRender::Drawing;

TextRun text_at(int x, int baseline, std::string text) {
  TextRun run;
  run.font = {"Arial", 139, 400, false, false, false};
  run.x = x;
  run.baseline = baseline;
  run.clip = {x, baseline - 130, x + 3000, baseline + 40};
  run.text = std::move(text);
  return run;
}

const char* name_of(DocumentFormat format) { return format == DocumentFormat::kPdf ? "PDF" : "PostScript"; }

// Three page files as the report engine writes them, the last one landscape.
class DocumentRenderOnItsThread : public ::testing::Test {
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
  std::unique_ptr<DocumentRender> handed_every_page(DocumentFormat format, Drawing drawing) {
    auto render = std::make_unique<DocumentRender>(format, drawing, faces_);
    for (size_t i = 0; i < files_.size(); ++i) render->add_page(files_[i], bytes_[i]);
    return render;
  }

  FontFaces faces_;
  voska_testing::TemporaryFolder folder_;
  std::vector<std::string> files_;
  std::vector<std::string> bytes_;
};

// Drawn ahead, on a thread of its own, or at the finish on the caller's: the same document,
// byte for byte, of every page handed over; the thread ends with the finish.
TEST_F(DocumentRenderOnItsThread, DrawnAheadOrAtTheFinishTheDocumentIsTheSame) {
  for (const DocumentFormat format : {DocumentFormat::kPdf, DocumentFormat::kPostScript}) {
    SCOPED_TRACE(name_of(format));
    const size_t before = threads_running();
    std::unique_ptr<DocumentRender> ahead = handed_every_page(format, Drawing::kAhead);
    EXPECT_EQ(threads_running(), before + 1);
    EXPECT_EQ(ahead->pages(), 3);
    EXPECT_EQ(ahead->format(), format);
    const Result<std::string> drawn_ahead = ahead->finish();
    EXPECT_EQ(threads_once_settled(before), before);
    std::unique_ptr<DocumentRender> at_finish = handed_every_page(format, Drawing::kAtFinish);
    EXPECT_EQ(threads_running(), before);
    const Result<std::string> drawn_at_finish = at_finish->finish();
    ASSERT_TRUE(drawn_ahead) << drawn_ahead.message();
    ASSERT_TRUE(drawn_at_finish) << drawn_at_finish.message();
    EXPECT_TRUE(*drawn_ahead == *drawn_at_finish) << "the documents differ";
    EXPECT_EQ(drawn_ahead->rfind(format == DocumentFormat::kPdf ? "%PDF-" : "%!PS-Adobe", 0), 0u);
    // Finished once: a second finish is an error, never the document again or an empty one.
    EXPECT_FALSE(ahead->finish());
  }
  write_file(folder_ / "out.pdf", handed_every_page(DocumentFormat::kPdf, Drawing::kAhead)->finish().value());
  const std::string text = voska_testing::pdf_text(folder_ / "out.pdf");
  EXPECT_NE(text.find("Página 1, señores"), std::string::npos) << text;
  EXPECT_NE(text.find("Página 3, señores"), std::string::npos) << text;
  EXPECT_EQ(voska_testing::pdf_info(folder_ / "out.pdf").page_sizes.size(), 3u);
}

// A page that cannot be read ends the document with the error the page file gives when it is
// read, naming the file; pages handed over after it change nothing. No page is an error too.
TEST_F(DocumentRenderOnItsThread, AFaultyPageEndsTheDocumentWithItsError) {
  const std::string truncated = bytes_[1].substr(0, 60);
  write_file(files_[1], truncated);
  const Result<Page> read = read_metafile_file(files_[1]);
  ASSERT_FALSE(read);
  for (const Drawing drawing : {Drawing::kAhead, Drawing::kAtFinish}) {
    SCOPED_TRACE(drawing == Drawing::kAhead ? "ahead" : "at the finish");
    DocumentRender render(DocumentFormat::kPdf, drawing, faces_);
    render.add_page(files_[0], bytes_[0]);
    render.add_page(files_[1], truncated);
    render.add_page(files_[2], bytes_[2]);
    const Result<std::string> document = render.finish();
    ASSERT_FALSE(document);
    EXPECT_EQ(document.message(), read.message());
    EXPECT_NE(document.message().find("page-0002.wmf"), std::string::npos) << document.message();

    DocumentRender empty(DocumentFormat::kPdf, drawing, faces_);
    const Result<std::string> nothing = empty.finish();
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.message(), "No hay páginas para imprimir");
  }
}

// A render dropped while it draws (its report released early, by a halt, an error or a preview
// closed without printing) ends its thread before the destructor returns and leaves nothing
// beside the page files.
TEST_F(DocumentRenderOnItsThread, ADroppedRenderEndsItsThreadAndLeavesNothing) {
  const size_t before = threads_running();
  for (const DocumentFormat format : {DocumentFormat::kPdf, DocumentFormat::kPostScript}) {
    auto render = std::make_unique<DocumentRender>(format, Drawing::kAhead, faces_);
    for (int round = 0; round < 40; ++round) {
      for (size_t i = 0; i < files_.size(); ++i) render->add_page(files_[i], bytes_[i]);
    }
    EXPECT_EQ(threads_running(), before + 1);
    render.reset();
    EXPECT_EQ(threads_once_settled(before), before);
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_.path())) left.push_back(entry.path().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, files_);
}

}  // namespace
}  // namespace runtime::pages
