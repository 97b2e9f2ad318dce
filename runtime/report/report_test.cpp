#include "runtime/report/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/metafile.h"
#include "runtime/pages/renderers.h"
#include "runtime/report/testdata/small_report_json.h"
#include "runtime/values/dates.h"
#include "runtime/values/packed.h"
#include "testing/file_contents.h"
#include "testing/wmf_reader.h"

namespace runtime::report {
namespace {

using voska_testing::read_wmf;

// The variables the small test layout shows.
struct Variables {
  String<40> EMPRESA{"Compañía de Prueba S.A."};
  DayNumber FECHA = day_number(2024, 3, 5);
  Cstring<51> APELLNOMB{"Peñalosa Muñoz, Andrés"};
  String<8> QLI_FECHA;  // a day number held as text, as the list key holds it
  int32_t CPERIODO = 0;
  Packed8 V_K;
  String<12> CUOTA;  // a number held formatted
  double SALDO = 0;
  Cstring<31> DESCRIPCION;

  Bindings bindings() const {
    Bindings b;
    b.bind("GLO:EMPRESA", EMPRESA);
    b.bind("GLO:FECHA", FECHA);
    b.bind("LOC:APELLNOMB", APELLNOMB);
    b.bind("QLI:FECHA", QLI_FECHA);
    b.bind("RPT:CPERIODO", CPERIODO);
    b.bind("QLI:V_K", V_K);
    b.bind("RPT:CUOTA", CUOTA);
    b.bind("QLI:SALDO", SALDO);
    b.bind("LOC:DESCRIPCION", DESCRIPCION);
    return b;
  }
};

// The printer settings of the reports made here, as a run's would be.
printer::PrinterSettings& test_printer() {
  static printer::PrinterSettings settings;
  return settings;
}

// The font faces they measure and draw with, as a run's session would hold.
pages::FontFaces& test_faces() {
  static pages::FontFaces faces;
  return faces;
}

Layout small_layout(const std::string& json = std::string(testdata::kSmallReport)) {
  Result<Layout> layout = Layout::parse(json);
  EXPECT_TRUE(layout) << layout.message();
  return *layout;
}

std::unique_ptr<Report> open_report(const Variables& v, PreviewQueue& queue, const Layout& layout = small_layout()) {
  Result<std::unique_ptr<Report>> report = Report::create(layout, v.bindings(), test_printer(), test_faces());
  EXPECT_TRUE(report) << report.message();
  EXPECT_TRUE(report.value()->open());
  report.value()->set_preview_queue(queue);
  return std::move(report.value());
}

std::vector<std::string> files_of(PreviewQueue& queue) {
  std::vector<std::string> files;
  for (size_t i = 1; i <= queue.count(); ++i) {
    queue.get(i);
    files.emplace_back(queue.FILENAME.clipped());
  }
  return files;
}

std::vector<pages::Page> pages_of(PreviewQueue& queue) {
  std::vector<pages::Page> pages;
  for (const std::string& file : files_of(queue)) {
    Result<pages::Page> page = pages::read_metafile_file(file);
    EXPECT_TRUE(page) << page.message();
    if (page) pages.push_back(*page);
  }
  return pages;
}

std::vector<pages::TextRun> texts_of(const pages::Page& page) {
  std::vector<pages::TextRun> texts;
  for (const pages::PageItem& item : page.items) {
    if (const auto* t = std::get_if<pages::TextRun>(&item)) texts.push_back(*t);
  }
  return texts;
}

const pages::TextRun* find_text(const std::vector<pages::TextRun>& texts, std::string_view text) {
  for (const pages::TextRun& t : texts) {
    if (t.text == text) return &t;
  }
  return nullptr;
}

// How far below the top of its box a text in `font` stands on its baseline.
int ascent_of(const pages::PageFont& font) { return static_cast<int>(std::lround(pages::TextMeasurer(test_faces()).metrics(font).ascent)); }

// The width of an automatic box for `text` in `font`, inset left out.
int measured_width(const pages::PageFont& font, std::string_view text) {
  return static_cast<int>(std::ceil(pages::TextMeasurer(test_faces()).width(font, text) - 1e-6));
}

int count_texts(const std::vector<pages::TextRun>& texts, std::string_view text) {
  int n = 0;
  for (const pages::TextRun& t : texts) n += t.text == text ? 1 : 0;
  return n;
}

// Every page file must open in libwmf without a warning, with the left-aligned texts where
// our own reader puts them.
void expect_wmf2svg_reads(PreviewQueue& queue) {
  for (const std::string& file : files_of(queue)) {
    SCOPED_TRACE(file);
    Result<pages::Page> page = pages::read_metafile_file(file);
    ASSERT_TRUE(page);
    const voska_testing::WmfPage svg = read_wmf(file, page->width, page->height);
    ASSERT_TRUE(svg.read) << svg.messages;
    EXPECT_EQ(svg.messages, "");
    std::vector<pages::TextRun> texts = texts_of(*page);
    ASSERT_EQ(svg.texts.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(texts[i].text);
      EXPECT_EQ(svg.texts[i].text, texts[i].text);
      EXPECT_NEAR(svg.texts[i].baseline, texts[i].baseline, 3);
      if (texts[i].anchor == pages::TextAnchor::kLeft) {
        EXPECT_NEAR(svg.texts[i].x, texts[i].x, 3);
      } else {
        // The reader aligns with its own metrics: the text starts inside its box.
        EXPECT_LE(svg.texts[i].x, texts[i].x + 1);
        EXPECT_GE(svg.texts[i].x, texts[i].clip.left - 3);
      }
    }
  }
}

void print_rows(Report& report, Variables& v, int rows) {
  for (int i = 0; i < rows; ++i) {
    v.CPERIODO = i + 1;
    ASSERT_TRUE(report.print(-2));
  }
}

TEST(Report, LongRunContinuesOnFurtherPagesEachWithHeaderAndNumber) {
  Variables v;
  v.DESCRIPCION = "Cuota";
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->print(-1));
  print_rows(*report, v, 120);
  ASSERT_TRUE(report->end_page());

  // 8875 high: 240 for the employee band and 48 rows of 177 on page 1, then 50 rows a page.
  std::vector<pages::Page> pages = pages_of(queue);
  ASSERT_EQ(pages.size(), 3u);
  const int rows_per_page[] = {48, 50, 22};
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p + 1);
    std::vector<pages::TextRun> texts = texts_of(pages[p]);
    EXPECT_NE(find_text(texts, "Impresion de Libranzas"), nullptr);
    EXPECT_NE(find_text(texts, "Compañía de Prueba S.A."), nullptr);
    EXPECT_NE(find_text(texts, "05.03.2024"), nullptr);
    EXPECT_NE(find_text(texts, "Pagina    " + std::to_string(p + 1)), nullptr);
    EXPECT_EQ(count_texts(texts, "Cuota"), rows_per_page[p]);
    EXPECT_EQ(count_texts(texts, "Empleado :"), p == 0 ? 1 : 0);
  }
  // The first row of page 2 stands at the top of the detail area.
  const std::vector<pages::TextRun> second_page = texts_of(pages[1]);
  const pages::TextRun* first = find_text(second_page, "049");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->baseline, 1604 + 10 + ascent_of(first->font));
  expect_wmf2svg_reads(queue);
}

// A control character and a character that Windows-1252 lacks print as "?" on every page
// (white-space controls as blanks), and each field is told once, naming those characters.
TEST(Report, UnshownCharactersPrintAsQuestionMarksAndAreToldOnce) {
  Variables v;
  v.EMPRESA = std::string("ACME") + '\0' + " Łódź S.A.";
  v.APELLNOMB = "Ana\tMaría\r";
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->print(-1));
  print_rows(*report, v, 60);  // two pages, each with the company in its header
  ASSERT_TRUE(report->end_page());
  std::vector<pages::Page> pages = pages_of(queue);
  ASSERT_EQ(pages.size(), 2u);
  for (const pages::Page& page : pages) EXPECT_NE(find_text(texts_of(page), "ACME? ?ód? S.A."), nullptr);
  EXPECT_NE(find_text(texts_of(pages[0]), "Ana María"), nullptr);
  expect_wmf2svg_reads(queue);

  const std::vector<std::string> told = report->take_unshown_characters();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("GLO:EMPRESA"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("U+0000, «Ł» (U+0141), «ź» (U+017A)"), std::string::npos)
      << told[0];
  EXPECT_TRUE(report->take_unshown_characters().empty());
}

TEST(Report, BandThatDoesNotFitGoesWholeToTheNextPage) {
  struct Case {
    int rows;
    size_t closing_page;  // 1-based
  };
  // 240 + 30 * 177 = 5550 leaves 3325 (< 3594); 240 + 20 * 177 = 3780 leaves 5095.
  for (Case c : {Case{30, 2}, Case{20, 1}}) {
    SCOPED_TRACE(c.rows);
    Variables v;
    PreviewQueue queue;
    auto report = open_report(v, queue);
    ASSERT_TRUE(report->print(-1));
    print_rows(*report, v, c.rows);
    ASSERT_TRUE(report->print(58));
    ASSERT_TRUE(report->end_page());
    std::vector<pages::Page> pages = pages_of(queue);
    ASSERT_EQ(pages.size(), c.closing_page);
    std::vector<pages::TextRun> last = texts_of(pages.back());
    const pages::TextRun* senores = find_text(last, "Señores");
    ASSERT_NE(senores, nullptr);
    const int band_top = c.closing_page == 2 ? 1604 : 1604 + 240 + c.rows * 177;
    EXPECT_EQ(senores->baseline, band_top + 490 + ascent_of(senores->font));
    const pages::LineRun* line = nullptr;
    for (const pages::PageItem& item : pages.back().items) {
      if (const auto* l = std::get_if<pages::LineRun>(&item)) line = l;
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->y1, band_top + 83);
    EXPECT_EQ(line->x1, 354 + 969);
    EXPECT_EQ(line->x2, 354 + 969 + 4917);
    expect_wmf2svg_reads(queue);
  }
}

TEST(Report, AlignsLeftCentreAndRightWithInset) {
  Variables v;
  ASSERT_TRUE(v.V_K.set(int64_t{-1234567}));
  v.DESCRIPCION = "Abono";
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->print(-2));
  ASSERT_TRUE(report->end_page());
  std::vector<pages::TextRun> texts = texts_of(pages_of(queue).at(0));

  // An automatic box is as wide as its picture's widest value plus the inset: a column of
  // amounts stays in line, each ending the inset short of its box.
  const pages::TextRun* amount = find_text(texts, "  -1,234,567");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->anchor, pages::TextAnchor::kRight);
  EXPECT_EQ(amount->x, 354 + 1177 + measured_width(amount->font, "000000000000"));
  const pages::TextRun* period = find_text(texts, "000");
  ASSERT_NE(period, nullptr);
  EXPECT_EQ(period->x, 354 + 771 + measured_width(period->font, "000"));

  const pages::TextRun* description = find_text(texts, "Abono");
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->anchor, pages::TextAnchor::kLeft);
  EXPECT_EQ(description->x, 354 + 4323);

  const pages::TextRun* company = find_text(texts, "Compañía de Prueba S.A.");
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->anchor, pages::TextAnchor::kCentre);
  EXPECT_EQ(company->x, 365 + 31 + 3573 / 2);
  expect_wmf2svg_reads(queue);
}

TEST(Report, AutomaticSizeIsMeasuredInTheControlsFont) {
  Variables v;
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->print(-1));
  ASSERT_TRUE(report->end_page());
  const std::vector<pages::TextRun> texts = texts_of(pages_of(queue).at(0));
  const pages::TextRun* caption = find_text(texts, "Empleado :");
  ASSERT_NE(caption, nullptr);
  // Liberation Sans advances in 2048ths of an em: E 1366, m 1706, p 1139, l 455, e a d o 1139,
  // blank and colon 569: 10360 in all; at 10 points (139 units) that is 703.1 units. The
  // caption is right-aligned in a box as wide as itself.
  EXPECT_EQ(caption->font.height, 139);
  EXPECT_EQ(caption->x, 354 + 260 + 704);
  // Ascent 0.905 and descent 0.212 of the em: 126 of the box's 156 above the baseline.
  EXPECT_EQ(std::ceil(pages::TextMeasurer(test_faces()).metrics(caption->font).height() - 1e-6), 156);
  EXPECT_EQ(caption->baseline, 1604 + 10 + 126);
}

// A box of automatic size is as large as its text: the text goes unclipped, so that no viewer
// that measures the font a little wider cuts its first or last letter. A box of a given size
// clips, with half the font's height of room across and a quarter of it up and down for a
// viewer's own measure and rounding (8 points: 111 units).
TEST(Report, OnlyBoxesOfAGivenSizeClipTheirTextWithRoomAroundThem) {
  Variables v;
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->print(-1));
  ASSERT_TRUE(report->print(58));
  ASSERT_TRUE(report->end_page());
  const std::vector<pages::TextRun> texts = texts_of(pages_of(queue).at(0));
  for (const char* automatic : {"Empleado :", "Peñalosa Muñoz, Andrés", "que señale la Ley."}) {
    const pages::TextRun* text = find_text(texts, automatic);
    ASSERT_NE(text, nullptr) << automatic;
    EXPECT_EQ(text->clip, pages::kUnclipped) << automatic;
  }
  const pages::TextRun* company = find_text(texts, "Compañía de Prueba S.A.");
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->clip, (pages::Box{365 + 31 - 55, 990 + 21 - 27, 365 + 31 + 3573 + 55, 990 + 21 + 135 + 27}));
  const int band_top = 1604 + 240;
  const pages::TextRun* senores = find_text(texts, "Señores");
  ASSERT_NE(senores, nullptr);
  EXPECT_EQ(senores->clip, (pages::Box{354 + 260 - 55, band_top + 490 - 27, 354 + 260 + 979 + 55, band_top + 490 + 177 + 27}));
  expect_wmf2svg_reads(queue);
}

TEST(Report, TextWiderThanItsBoxIsClippedToIt) {
  Variables v;
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->print(58));
  ASSERT_TRUE(report->end_page());
  std::vector<std::string> files = files_of(queue);
  const std::vector<pages::TextRun> texts = texts_of(pages_of(queue).at(0));
  const pages::TextRun* text =
      find_text(texts,
                "Los Autorizo para descontar de mi salario el valor del presente crédito que se me ha");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->clip, (pages::Box{354 + 260 - 55, 1604 + 1188 - 27, 354 + 260 + 1500 + 55, 1604 + 1188 + 177 + 27}));

  // Drawn at 100 dots per inch: ink inside the box, none to its right on the text's line.
  Result<std::string> png = pages::render_png(files.at(0), 100, test_faces());
  ASSERT_TRUE(png) << png.message();
  const std::string path = files.at(0) + ".png";
  voska_testing::write_file(path, *png);
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  auto dark_pixels = [&](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* px = data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
        n += (px[0] < 128 && px[1] < 128 && px[2] < 128) ? 1 : 0;
      }
    }
    return n;
  };
  const int top = text->clip.top / 10;
  const int bottom = (text->clip.bottom + 9) / 10;
  EXPECT_GT(dark_pixels(text->clip.left / 10, text->clip.right / 10, top, bottom), 50);
  EXPECT_EQ(dark_pixels((text->clip.right + 9) / 10, 800, top, bottom), 0);
  cairo_surface_destroy(image);
}

TEST(Report, FontOverrideReachesEveryNumberedControl) {
  Variables v;
  v.DESCRIPCION = "Cuota";
  PreviewQueue queue;
  auto report = open_report(v, queue);
  EXPECT_EQ(report->highest_control_number(), 69);
  pages::Font courier{"Courier New", 12, pages::Font::kDefaultColour, pages::Font::kBold | pages::Font::kItalic};
  int applied = 0;
  for (int n = 1; n <= report->highest_control_number(); ++n) applied += report->set_font(n, courier) ? 1 : 0;
  EXPECT_EQ(applied, 14);  // the numbers have gaps
  ASSERT_TRUE(report->print(-1));
  ASSERT_TRUE(report->print(-2));
  ASSERT_TRUE(report->print(58));
  ASSERT_TRUE(report->end_page());
  std::vector<pages::TextRun> texts = texts_of(pages_of(queue).at(0));
  for (const pages::TextRun& t : texts) {
    SCOPED_TRACE(t.text);
    if (t.text == "Impresion de Libranzas" || t.text == "que señale la Ley.") {
      EXPECT_EQ(t.font.face, "Arial");  // captions without a number keep their font
      continue;
    }
    EXPECT_EQ(t.font.face, "Courier New");
    EXPECT_EQ(t.font.height, 167);
    EXPECT_EQ(t.font.weight, 700);
    EXPECT_TRUE(t.font.italic);
  }
  // Automatic sizes follow the new font: Liberation Mono's advance is 1229/2048 em, ten of
  // them at 12 points (167 units) are 1002.2 units.
  const pages::TextRun* caption = find_text(texts, "Empleado :");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->x, 354 + 260 + 1003);
  expect_wmf2svg_reads(queue);
}

TEST(Report, LandscapeSwapsThePaper) {
  Variables v;
  v.DESCRIPCION = "Cuota";
  PreviewQueue queue;
  auto report = open_report(v, queue);
  report->set_landscape(true);
  ASSERT_TRUE(report->print(-1));
  print_rows(*report, v, 60);
  ASSERT_TRUE(report->end_page());
  std::vector<pages::Page> pages = pages_of(queue);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, 11000);
  EXPECT_EQ(pages[0].height, 8500);
  // The detail area keeps its distance from the bottom edge: 6375 high, so 34 rows fit
  // under the employee band.
  EXPECT_EQ(count_texts(texts_of(pages[0]), "Cuota"), 34);
  EXPECT_EQ(count_texts(texts_of(pages[1]), "Cuota"), 26);
  expect_wmf2svg_reads(queue);
}

TEST(Report, EachPrintShowsTheValuesOfThatMoment) {
  Variables v;
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->print(-2));  // all zero and blank: only "000" shows
  v.QLI_FECHA = std::to_string(day_number(2024, 12, 31));
  v.CPERIODO = 7;
  ASSERT_TRUE(v.V_K.set(int64_t{1500000}));
  v.CUOTA = "  1,234,567";
  v.SALDO = -98765.4;
  v.DESCRIPCION = "Descripción muy larga que pasa de veinte";
  ASSERT_TRUE(report->print(-2));
  ASSERT_TRUE(report->end_page());
  std::vector<pages::TextRun> texts = texts_of(pages_of(queue).at(0));
  std::vector<std::string> rows;
  for (const pages::TextRun& t : texts) {
    if (t.baseline >= 1604) rows.push_back(t.text);  // below the page header
  }
  // Numbers keep the leading blanks of their picture; right alignment makes them harmless.
  EXPECT_EQ(rows, (std::vector<std::string>{"000", "31.12.2024", "007", "   1,500,000", "  1,234,567", "     -98,765",
                                            "Descripción muy larg"}));
}

TEST(Report, SameDataGivesByteIdenticalPages) {
  auto run = [](std::vector<std::string>& contents, std::string& folder) {
    Variables v;
    v.DESCRIPCION = "Cuota";
    PreviewQueue queue;
    auto report = open_report(v, queue);
    ASSERT_TRUE(report->print(-1));
    print_rows(*report, v, 60);
    ASSERT_TRUE(report->print(58));
    ASSERT_TRUE(report->end_page());
    for (const std::string& file : files_of(queue)) contents.push_back(voska_testing::read_file(file));
    folder = report->folder();
  };
  std::vector<std::string> first, second;
  std::string first_folder, second_folder;
  run(first, first_folder);
  run(second, second_folder);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NE(first_folder, second_folder);
  EXPECT_TRUE(first == second);
}

TEST(Report, PageFilesLiveInAPrivateFolderThatGoesWithTheReport) {
  Variables v;
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->print(-1));
  ASSERT_TRUE(report->end_page());
  const std::string folder = report->folder();
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(queue.count(), 1u);
  queue.get(1);
  EXPECT_EQ(std::filesystem::path(std::string(queue.FILENAME.clipped())).parent_path(), folder);
  EXPECT_TRUE(std::filesystem::exists(std::string(queue.FILENAME.clipped())));
  ASSERT_TRUE(report->close());  // flush-preview off: nothing printed
  EXPECT_TRUE(std::filesystem::exists(folder));
  report.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(Report, EndPageWithoutAPageWritesNothing) {
  Variables v;
  PreviewQueue queue;
  auto report = open_report(v, queue);
  ASSERT_TRUE(report->end_page());
  ASSERT_TRUE(report->print(-1));
  ASSERT_TRUE(report->end_page());
  ASSERT_TRUE(report->end_page());
  EXPECT_EQ(queue.count(), 1u);
}

// The preview queue holds each page's full name in a field of fixed width: a temporary folder
// whose name would not leave room for the page names is refused at open, with a message, so
// that a run never goes on to deliver pages it cannot find.
TEST(Report, OpenRefusesATemporaryFolderTooLongForThePageNames) {
  const char* saved = std::getenv("TMPDIR");
  const std::string saved_value = saved != nullptr ? saved : "";
  std::string deep = "/tmp/voska-report-test-XXXXXX";
  ASSERT_NE(mkdtemp(deep.data()), nullptr);
  const std::string top = deep;
  while (deep.size() < 240) deep += "/carpeta-de-nombre-largo";
  std::filesystem::create_directories(deep);
  setenv("TMPDIR", deep.c_str(), 1);
  Variables v;
  Result<std::unique_ptr<Report>> report = Report::create(small_layout(), v.bindings(), test_printer(), test_faces());
  ASSERT_TRUE(report);
  const Status opened = (*report)->open();
  if (saved != nullptr) setenv("TMPDIR", saved_value.c_str(), 1); else unsetenv("TMPDIR");
  std::filesystem::remove_all(top);
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.message().find("TMPDIR"), std::string::npos) << opened.message();
  EXPECT_NE(opened.message().find("demasiado largo"), std::string::npos) << opened.message();
}

TEST(Report, PrintNeedsAnOpenReportAndAKnownBand) {
  Variables v;
  Result<std::unique_ptr<Report>> report = Report::create(small_layout(), v.bindings(), test_printer(), test_faces());
  ASSERT_TRUE(report);
  Status closed = report.value()->print(-1);
  EXPECT_FALSE(closed);
  EXPECT_NE(closed.message().find("no está abierto"), std::string::npos);
  ASSERT_TRUE(report.value()->open());
  Status missing = report.value()->print(99);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.message().find("99"), std::string::npos) << missing.message();
}

TEST(Report, CreateRefusesAFaultyLayoutNamingTheFault) {
  struct Case {
    const char* what;
    std::string from;
    std::string to;
    std::vector<std::string> message_has;
  };
  const std::vector<Case> cases = {
      {"duplicate control number", "\"number\": 47,", "\"number\": 49,", {"49", "repetido", "?QLI:FECHA", "?RPT:CPERIODO"}},
      {"control outside its band", "\"x\": 4323", "\"x\": 7000", {"?LOC:DESCRIPCION", "fuera de su banda"}},
      {"control below its band", "\"y\": 2729", "\"y\": 3500", {"que señale la Ley.", "fuera de su banda"}},
      {"unknown picture", "\"@n03\"", "\"@q3\"", {"?RPT:CPERIODO", "@q3"}},
      {"unbound variable", "\"variable\": \"RPT:CUOTA\"", "\"variable\": \"RPT:NADA\"", {"RPT:NADA", "no está enlazada"}},
      {"duplicate band number", "\"number\": 58,", "\"number\": -2,", {"-2", "repetido"}},
  };
  Variables v;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string json(testdata::kSmallReport);
    size_t at = json.find(c.from);
    ASSERT_NE(at, std::string::npos);
    json.replace(at, c.from.size(), c.to);
    Result<Layout> layout = Layout::parse(json);
    ASSERT_TRUE(layout) << layout.message();
    Result<std::unique_ptr<Report>> report = Report::create(*layout, v.bindings(), test_printer(), test_faces());
    ASSERT_FALSE(report);
    for (const std::string& part : c.message_has) {
      EXPECT_NE(report.message().find(part), std::string::npos) << report.message();
    }
  }
}

}  // namespace
}  // namespace runtime::report
