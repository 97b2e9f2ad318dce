#include "runtime/pages/metafile.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/file_contents.h"
#include "testing/temporary_folder.h"
#include "testing/wmf_reader.h"

namespace runtime::pages {
namespace {

Page sample_page() {
  Page page;
  TextRun left;
  left.font = {"Arial", 111, 400, false, false, false};
  left.x = 1000;
  left.baseline = 1200;
  left.clip = {1000, 1100, 3000, 1235};
  left.text = "Señores: crédito, indemnización";
  page.items.emplace_back(left);
  TextRun right = left;
  right.anchor = TextAnchor::kRight;
  right.x = 5000;
  right.clip = {4000, 1100, 5060, 1235};
  right.text = "-1,234,567";
  right.rgb = 0x0000FF;  // red
  page.items.emplace_back(right);
  TextRun centre = left;
  centre.font = {"Times New Roman", 167, 700, true, true, false};
  centre.anchor = TextAnchor::kCentre;
  centre.x = 4250;
  centre.baseline = 2000;
  centre.clip = {3000, 1850, 5500, 2100};
  centre.text = "Título € “comillas”";
  page.items.emplace_back(centre);
  TextRun whole = left;  // a text drawn whole: its record has no clip rectangle
  whole.baseline = 2500;
  whole.clip = kUnclipped;
  whole.text = "Sistema - Tessaron";
  page.items.emplace_back(whole);
  page.items.emplace_back(LineRun{1000, 3000, 6000, 3000, 10, 0});
  page.items.emplace_back(LineRun{1000, 3500, 6000, 3500, 25, 0x00FF00});
  return page;
}

TEST(Metafile, ReadsBackWhatItWrites) {
  Page page = sample_page();
  Result<Page> back = read_metafile(write_metafile(page).value());
  ASSERT_TRUE(back) << back.message();
  EXPECT_EQ(*back, page);
}

// Every coordinate and size is a signed 16-bit field: a value beyond it is refused with the
// value named, never wrapped round to another place on the page.
TEST(Metafile, ValuesBeyondSixteenBitsAreRefusedNamed) {
  struct Case {
    const char* what;
    void (*spoil)(Page&);
    const char* message;
  };
  const Case cases[] = {
      {"page width", [](Page& p) { p.width = 40000; }, "el ancho de la página 40000"},
      {"text x", [](Page& p) { std::get<TextRun>(p.items[0]).x = 32768; }, "la posición de un texto 32768"},
      {"baseline", [](Page& p) { std::get<TextRun>(p.items[1]).baseline = -32769; }, "la línea base de un texto -32769"},
      {"clip", [](Page& p) { std::get<TextRun>(p.items[2]).clip.right = 70000; }, "el recuadro de un texto 70000"},
      {"font height", [](Page& p) { std::get<TextRun>(p.items[0]).font.height = 40000; }, "la altura de una fuente"},
      {"line", [](Page& p) { std::get<LineRun>(p.items[4]).y2 = 100000; }, "la posición de una línea 100000"},
      {"pen", [](Page& p) { std::get<LineRun>(p.items[5]).thickness = 33000; }, "el grosor de una línea 33000"},
      {"text length", [](Page& p) { std::get<TextRun>(p.items[0]).text = std::string(40000, 'x'); },
       "la longitud de un texto 40000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page page = sample_page();
    c.spoil(page);
    const Result<std::string> bytes = write_metafile(page);
    ASSERT_FALSE(bytes);
    EXPECT_NE(bytes.message().find(c.message), std::string::npos) << bytes.message();
    EXPECT_NE(bytes.message().find("16 bits"), std::string::npos) << bytes.message();
  }
  // The extremes themselves fit.
  Page page = sample_page();
  std::get<TextRun>(page.items[0]).x = 32767;
  std::get<TextRun>(page.items[0]).baseline = -32768;
  // A font is written with its height negated, so the height a reader can give for the word
  // -32768 writes again.
  std::get<TextRun>(page.items[0]).font.height = 32768;
  const Result<std::string> extremes = write_metafile(page);
  ASSERT_TRUE(extremes) << extremes.message();
  const Result<Page> again = read_metafile(*extremes);
  ASSERT_TRUE(again) << again.message();
  EXPECT_EQ(std::get<TextRun>(again->items[0]).font.height, 32768);
}

TEST(Metafile, PlaceableHeaderAndTextAsWritten) {
  const std::string bytes = write_metafile(sample_page()).value();
  auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                                          (static_cast<unsigned char>(bytes[at + 1]) << 8)); };
  EXPECT_EQ(u16(0) | (u16(2) << 16), 0x9AC6CDD7u);
  EXPECT_EQ(u16(10), 8500u);   // right
  EXPECT_EQ(u16(12), 11000u);  // bottom
  EXPECT_EQ(u16(14), 1000u);   // units per inch
  EXPECT_EQ(u16(22), 1u);      // type
  EXPECT_EQ(u16(24), 9u);      // header words
  EXPECT_EQ((u16(28) | (u16(30) << 16)) * 2 + 22, bytes.size());
  // Windows-1252 text: "ñ" is one byte 0xF1, "€" is 0x80.
  EXPECT_NE(bytes.find("Se\xF1ores: cr\xE9" "dito"), std::string::npos);
  EXPECT_NE(bytes.find("T\xEDtulo \x80 \x93" "comillas\x94"), std::string::npos);
}

TEST(Metafile, Wmf2svgConvertsItWithoutWarningsAndTextsAtTheirPlaces) {
  const voska_testing::TemporaryFolder folder;
  const std::string path = folder / "page.wmf";
  const Page page = sample_page();
  voska_testing::write_file(path, write_metafile(page).value());
  const voska_testing::WmfPage svg = voska_testing::read_wmf(path, page.width, page.height);
  ASSERT_TRUE(svg.read) << svg.messages;
  EXPECT_EQ(svg.messages, "");
  ASSERT_EQ(svg.texts.size(), 4u);
  EXPECT_EQ(svg.texts[0].text, "Señores: crédito, indemnización");
  EXPECT_NEAR(svg.texts[0].x, 1000, 3);
  EXPECT_NEAR(svg.texts[0].baseline, 1200, 3);
  EXPECT_EQ(svg.texts[1].text, "-1,234,567");
  EXPECT_LT(svg.texts[1].x, 5000);  // right-aligned at 5000 with the reader's metrics
  EXPECT_GT(svg.texts[1].x, 4000);
  EXPECT_EQ(svg.texts[2].text, "Título € “comillas”");
  EXPECT_NEAR(svg.texts[2].baseline, 2000, 3);
  EXPECT_EQ(svg.texts[3].text, "Sistema - Tessaron");
  EXPECT_NEAR(svg.texts[3].x, 1000, 3);
  EXPECT_NEAR(svg.texts[3].baseline, 2500, 3);
}

TEST(Metafile, RefusesEveryTruncation) {
  const std::string bytes = write_metafile(sample_page()).value();
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    Result<Page> page = read_metafile(std::string_view(bytes).substr(0, length));
    EXPECT_FALSE(page);
  }
}

TEST(Metafile, CorruptedFilesGiveAnErrorOrAPageNeverACrash) {
  const std::string bytes = write_metafile(sample_page()).value();
  std::mt19937 random(20240305);
  int refused = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string corrupt = bytes;
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < flips; ++i) {
      corrupt[random() % corrupt.size()] = static_cast<char>(random() % 256);
    }
    Result<Page> page = read_metafile(corrupt);
    refused += page ? 0 : 1;
  }
  EXPECT_GT(refused, 1000);
  // Records whose sizes claim almost nothing or everything.
  for (uint32_t size : {0u, 1u, 2u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
    std::string corrupt = bytes;
    const size_t first_record = 40;
    for (int i = 0; i < 4; ++i) corrupt[first_record + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    EXPECT_FALSE(read_metafile(corrupt)) << size;
  }
}

// Whatever another program wrote, a page that reads writes again: the reader keeps every value
// in 16 bits or refuses the file.
TEST(Metafile, WhatReadsWritesAgain) {
  const std::string bytes = write_metafile(sample_page()).value();
  auto put16 = [](std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
  };
  auto u16 = [](const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
  };
  auto reseal = [&](std::string& b) {  // the placeable header's checksum
    uint16_t sum = 0;
    for (size_t at = 0; at < 20; at += 2) sum ^= u16(b, at);
    put16(b, 20, sum);
  };
  // Records: size (4 bytes, in words), function, parameters.
  auto record = [&](const std::string& b, uint16_t function) {
    for (size_t at = 40; at + 6 <= b.size();) {
      if (u16(b, at + 4) == function) return at;
      at += 2 * (static_cast<size_t>(u16(b, at)) | (static_cast<size_t>(u16(b, at + 2)) << 16));
    }
    return std::string::npos;
  };

  // A frame from -100 to 32767 is wider than a page can be written.
  std::string wide = bytes;
  put16(wide, 6, static_cast<uint16_t>(-100));
  put16(wide, 10, 32767);
  reseal(wide);
  EXPECT_FALSE(read_metafile(wide));

  // A text placed by its top edge at the last unit: its baseline would fall past 16 bits.
  std::string top = bytes;
  const size_t align = record(top, 0x012E), text = record(top, 0x0A32);
  ASSERT_NE(align, std::string::npos);
  ASSERT_NE(text, std::string::npos);
  put16(top, align + 6, 0);        // top-left
  put16(top, text + 6, 32767);     // y
  const Result<Page> page = read_metafile(top);
  ASSERT_TRUE(page) << page.message();
  EXPECT_EQ(std::get<TextRun>(page->items[0]).baseline, 32767);
  const Result<std::string> again = write_metafile(*page);
  EXPECT_TRUE(again) << again.message();

  // A text longer than a signed 16-bit count is refused, not read as 40,000 bytes.
  std::string long_text = bytes;
  put16(long_text, text + 10, 40000);
  EXPECT_FALSE(read_metafile(long_text));
}

TEST(Metafile, NamesTheFileThatIsMissingOrBroken) {
  const voska_testing::TemporaryFolder folder;
  Result<Page> missing = read_metafile_file(folder / "none.wmf");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.message().find("none.wmf"), std::string::npos);
  const std::string bytes = write_metafile(sample_page()).value();
  voska_testing::write_file(folder / "cut.wmf", bytes.substr(0, bytes.size() / 2));
  Result<Page> cut = read_metafile_file(folder / "cut.wmf");
  ASSERT_FALSE(cut);
  EXPECT_NE(cut.message().find("cut.wmf"), std::string::npos);
  EXPECT_NE(cut.message().find("truncado"), std::string::npos) << cut.message();
}

}  // namespace
}  // namespace runtime::pages
