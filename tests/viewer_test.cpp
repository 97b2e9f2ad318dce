// The files of a run as LibreOffice, the viewer users open them with, shows them: page 1 of
// the sample form's metafiles through Draw into PDF and PNG, with every text whole and no
// letter cut at a clip edge, and the spreadsheet through Calc, showing the values openpyxl
// reads with the formats the sheet gives them. LibreOffice is slow: these tests are few, and
// each runs its LibreOffice with a profile of its own so that they can run side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "runtime/pages/metafile.h"
#include "testing/file_contents.h"
#include "testing/libreoffice_reader.h"
#include "testing/pdf_reader.h"
#include "testing/png_reader.h"
#include "testing/process.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"
#include "testing/workbook_reader.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using runtime::pages::kUnclipped;
using runtime::pages::TextAnchor;
using runtime::pages::TextRun;
using voska_testing::LibreOffice;
using voska_testing::ProcessOptions;
using voska_testing::ProcessResult;
using voska_testing::TemporaryFolder;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;

constexpr const char* kSampleEmployee = "1001";
constexpr const char* kSampleLoan = "P-2024-001";

// `text` with every run of blanks made one blank and none at either end.
std::string collapsed(const std::string& text) {
  return std::regex_replace(std::regex_replace(text, std::regex("\\s+"), " "), std::regex("^ | $"), "");
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    in_folder_.cwd = folder_.path();
    const ProcessResult init = voska_testing::run_voska({"init", "--db", db_.target(), "--sample"}, in_folder_);
    ASSERT_EQ(init.exit_code, 0) << init.describe();
  }

  // Prints the sample loan's form as page metafiles ("pag001.wmf" ...) and the spreadsheet.
  void print_metafiles() {
    const ProcessResult run = voska_testing::run_voska(
        {"print", "--db", db_.target(), "--employee", kSampleEmployee, "--loan", kSampleLoan, "--batch", "--dest",
         "MetaFile", "--file", "pag", "--no-print"},
        in_folder_);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
  }

  TestDatabase db_{TestEngine::kSqlite};
  TemporaryFolder folder_;
  ProcessOptions in_folder_;
};

TEST_F(ViewerTest, DrawShowsEveryTextOfThePageWholeAndCutsNoLetterAtAClip) {
  ASSERT_NO_FATAL_FAILURE(print_metafiles());
  const fs::path wmf = folder_ / "pag001.wmf";
  runtime::Result<runtime::pages::Page> page = runtime::pages::read_metafile_file(wmf.string());
  ASSERT_TRUE(page) << page.message();
  std::vector<TextRun> texts;
  for (const auto& item : page->items) {
    if (const auto* text = std::get_if<TextRun>(&item)) texts.push_back(*text);
  }
  ASSERT_GT(texts.size(), 40u);
  const LibreOffice libreoffice(folder_.path() / "libreoffice");

  // Every text of the page in Draw's PDF, as pdftotext reads it.
  const voska_testing::Conversion pdf = libreoffice.page_to_pdf(wmf);
  ASSERT_TRUE(pdf.converted) << pdf.messages;
  const std::string pdf_text = collapsed(voska_testing::pdf_text(pdf.file));
  for (const TextRun& text : texts) {
    EXPECT_NE(pdf_text.find(collapsed(text.text)), std::string::npos) << "\"" << text.text << "\" in\n" << pdf_text;
  }

  // Where Draw put the picture on its page: checked on the first word of the page's first
  // left-aligned text, which starts at the text's anchor, its box's top a font ascent above.
  const voska_testing::PdfInfo info = voska_testing::pdf_info(pdf.file);
  ASSERT_EQ(info.pages, 1);
  const voska_testing::DrawPlacement placement =
      voska_testing::draw_placement(info.width, info.height, page->width, page->height);
  const TextRun& system = *std::find_if(texts.begin(), texts.end(), [](const TextRun& t) {
    return t.text.rfind("Sistema", 0) == 0;
  });
  const std::vector<voska_testing::PdfWord> words = voska_testing::pdf_words(pdf.file);
  const auto word = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "Sistema"; });
  ASSERT_NE(word, words.end());
  EXPECT_NEAR(word->x_min, placement.x(system.x), 1.0);
  EXPECT_NEAR(word->y_min, placement.y(system.baseline - 0.905 * system.font.height), 1.0);

  // Draw's PNG at some 300 dots per inch: every text is drawn, and none of a clipped text's
  // ink reaches an edge of its clip where no other text's clip lies, so no letter was cut there.
  const int width = 2480;
  const int height = static_cast<int>(std::lround(width * info.height / info.width));
  const voska_testing::Conversion png = libreoffice.page_to_png(wmf, width, height);
  ASSERT_TRUE(png.converted) << png.messages;
  const std::optional<voska_testing::PngImage> image = voska_testing::PngImage::read(png.file);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width(), width);
  const double pixels = width / info.width;  // per point
  auto px = [&](double points) { return static_cast<int>(std::lround(points * pixels)); };
  struct PixelBox {
    int left, top, right, bottom;
  };
  auto pixel_box = [&](const runtime::pages::Box& box) {
    return PixelBox{px(placement.x(box.left)), px(placement.y(box.top)), px(placement.x(box.right)),
                    px(placement.y(box.bottom))};
  };
  std::vector<PixelBox> clips;
  for (const TextRun& text : texts) {
    if (!(text.clip == kUnclipped)) clips.push_back(pixel_box(text.clip));
  }
  // The ink pixels of a band, leaving out what lies in another clip than `own`.
  auto lone_ink = [&](const PixelBox& band, const PixelBox& own) {
    int ink = 0;
    for (int y = band.top; y < band.bottom; ++y) {
      for (int x = band.left; x < band.right; ++x) {
        const bool shared = std::any_of(clips.begin(), clips.end(), [&](const PixelBox& c) {
          return &c != &own && x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        });
        if (!shared) ink += image->dark_pixels(x, x + 1, y, y + 1);
      }
    }
    return ink;
  };
  size_t next_clip = 0;
  for (const TextRun& text : texts) {
    SCOPED_TRACE(text.text);
    if (text.clip == kUnclipped) {
      // Drawn from its anchor: ink on the line where the text begins, ends or centres.
      const int baseline = px(placement.y(text.baseline));
      const int ascent = px(placement.scale * text.font.height * 0.7);
      const int anchor = px(placement.x(text.x));
      const int reach = px(placement.scale * text.font.height * 2);
      const int from = text.anchor == TextAnchor::kLeft ? anchor : anchor - reach;
      const int to = text.anchor == TextAnchor::kRight ? anchor : anchor + reach;
      EXPECT_GT(image->dark_pixels(from, to, baseline - ascent, baseline), 0) << "drawn";
      continue;
    }
    const PixelBox& clip = clips[next_clip++];
    EXPECT_GT(image->dark_pixels(clip.left, clip.right, clip.top, clip.bottom), 0) << "drawn";
    constexpr int kEdge = 2;  // pixels inside each edge
    EXPECT_EQ(lone_ink({clip.left, clip.top, clip.left + kEdge, clip.bottom}, clip), 0) << "left edge";
    EXPECT_EQ(lone_ink({clip.right - kEdge, clip.top, clip.right, clip.bottom}, clip), 0) << "right edge";
    EXPECT_EQ(lone_ink({clip.left, clip.top, clip.right, clip.top + kEdge}, clip), 0) << "top edge";
    EXPECT_EQ(lone_ink({clip.left, clip.bottom - kEdge, clip.right, clip.bottom}, clip), 0) << "bottom edge";
  }
  EXPECT_GE(clips.size(), 8u) << "the page header's boxes of a given size";

  // Where clips overlap, the proof is the page drawn without any clip: Draw draws it pixel for
  // pixel alike, so no clip of the page cut anything.
  runtime::pages::Page unclipped_page = *page;
  for (auto& item : unclipped_page.items) {
    if (auto* text = std::get_if<TextRun>(&item)) text->clip = kUnclipped;
  }
  const fs::path unclipped_wmf = folder_ / "unclipped.wmf";
  const runtime::Result<std::string> unclipped_bytes = runtime::pages::write_metafile(unclipped_page);
  ASSERT_TRUE(unclipped_bytes) << unclipped_bytes.message();
  voska_testing::write_file(unclipped_wmf, *unclipped_bytes);
  const voska_testing::Conversion unclipped_png = libreoffice.page_to_png(unclipped_wmf, width, height);
  ASSERT_TRUE(unclipped_png.converted) << unclipped_png.messages;
  const std::optional<voska_testing::PngImage> unclipped = voska_testing::PngImage::read(unclipped_png.file);
  ASSERT_TRUE(unclipped.has_value());
  int differing = 0;
  for (int y = 0; y < height; y += 1) {
    for (int x = 0; x < width; x += 1) {
      differing += (image->dark_pixels(x, x + 1, y, y + 1) != unclipped->dark_pixels(x, x + 1, y, y + 1)) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

// The text a cell shows under the number formats the export writes.
std::string as_formatted(const voska_testing::WorkbookCell& cell) {
  if (cell.type == "datetime") {
    std::smatch date;
    if (std::regex_match(cell.value, date, std::regex("([0-9]{4})-([0-9]{2})-([0-9]{2}) 00:00:00")) &&
        cell.format == "dd.mm.yyyy") {
      return date[3].str() + "." + date[2].str() + "." + date[1].str();
    }
    return "unexpected date " + cell.value + " " + cell.format;
  }
  if (cell.type != "int") return cell.value;
  const long long value = std::stoll(cell.value);
  if (cell.format == "000") {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%03lld", value);
    return digits;
  }
  if (cell.format != "#,##0") return cell.value;
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return (value < 0 ? "-" : "") + digits;
}

TEST_F(ViewerTest, CalcShowsTheSheetsCellsAsOpenpyxlReadsThemInTheirFormats) {
  ASSERT_NO_FATAL_FAILURE(print_metafiles());
  const voska_testing::Workbook sheet = voska_testing::read_workbook(folder_ / "TRMB.xlsx");
  ASSERT_TRUE(sheet.read) << sheet.messages;
  const LibreOffice libreoffice(folder_.path() / "libreoffice");
  std::string messages;
  const auto shown = libreoffice.sheet_as_shown(folder_ / "TRMB.xlsx", &messages);
  ASSERT_TRUE(shown.has_value()) << messages;
  ASSERT_EQ(shown->size(), sheet.rows.size());
  ASSERT_GT(shown->size(), 20u);
  for (size_t row = 1; row <= sheet.rows.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const std::vector<std::string>& cells = (*shown)[row - 1];
    ASSERT_EQ(cells.size(), 17u);
    for (size_t column = 1; column <= cells.size(); ++column) {
      SCOPED_TRACE("column " + std::to_string(column) + ": " + sheet.cell_text(row, column));
      const voska_testing::WorkbookCell* cell = sheet.cell(row, column);
      EXPECT_EQ(cells[column - 1], cell == nullptr ? "" : as_formatted(*cell));
    }
  }
}

}  // namespace
}  // namespace voska_e2e
