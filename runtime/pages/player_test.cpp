#include "runtime/pages/player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/metafile.h"
#include "runtime/pages/renderers.h"
#include "testing/file_contents.h"
#include "testing/page_document.h"
#include "testing/pdf_reader.h"
#include "testing/temporary_folder.h"

namespace runtime::pages {
namespace {

using voska_testing::document_of;
using voska_testing::read_file;
using voska_testing::write_file;

TextRun text_at(int x, int baseline, std::string text, TextAnchor anchor = TextAnchor::kLeft) {
  TextRun run;
  run.font = {"Arial", 139, 400, false, false, false};
  run.anchor = anchor;
  run.x = x;
  run.baseline = baseline;
  const int left = anchor == TextAnchor::kRight ? x - 2000 : anchor == TextAnchor::kCentre ? x - 1000 : x;
  run.clip = {left, baseline - 130, left + 2000, baseline + 40};
  run.text = std::move(text);
  return run;
}

// Two pages of a small table; the second is landscape.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Page first;
    first.items.emplace_back(text_at(4250, 1000, "Impresion de Libranzas", TextAnchor::kCentre));
    first.items.emplace_back(text_at(500, 1500, "Fecha"));
    first.items.emplace_back(text_at(2000, 1500, "Capital"));
    first.items.emplace_back(text_at(5500, 1500, "Saldo", TextAnchor::kRight));
    first.items.emplace_back(text_at(500, 1700, "05.03.2024"));
    first.items.emplace_back(text_at(2000, 1700, "1,500,000"));
    first.items.emplace_back(text_at(5500, 1700, "-98,765", TextAnchor::kRight));
    first.items.emplace_back(LineRun{500, 1800, 5500, 1800, 10, 0});
    first.items.emplace_back(text_at(500, 2100, "Señores crédito"));
    Page second;
    second.width = 11000;
    second.height = 8500;
    second.items.emplace_back(text_at(500, 1000, "Pagina    2"));
    pages_ = {folder_ / "page-0001.wmf", folder_ / "page-0002.wmf"};
    write_file(pages_[0], write_metafile(first).value());
    write_file(pages_[1], write_metafile(second).value());
  }
  voska_testing::TemporaryFolder folder_;
  FontFaces faces_;
  std::vector<std::string> pages_;
};

TEST_F(PlayerTest, PdfShowsTheTextsInReadingOrder) {
  Result<std::string> pdf = document_of(pages_);
  ASSERT_TRUE(pdf) << pdf.message();
  write_file(folder_ / "out.pdf", *pdf);
  const std::string text = voska_testing::pdf_text(folder_ / "out.pdf");
  const std::vector<std::string> in_order = {"Impresion de Libranzas", "Fecha", "Capital", "Saldo", "05.03.2024",
                                             "1,500,000", "-98,765", "Señores crédito", "\f", "Pagina", "2"};
  size_t at = 0;
  for (const std::string& part : in_order) {
    size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " after " << at << " in:\n" << text;
    at = found + part.size();
  }
  // Each page keeps its own paper.
  const voska_testing::PdfInfo info = voska_testing::pdf_info(folder_ / "out.pdf");
  ASSERT_EQ(info.page_sizes.size(), 2u);
  EXPECT_EQ(info.page_sizes[0].width, 612);
  EXPECT_EQ(info.page_sizes[0].height, 792);
  EXPECT_EQ(info.page_sizes[1].width, 792);
  EXPECT_EQ(info.page_sizes[1].height, 612);
}

TEST_F(PlayerTest, PostScriptAndPngAreWritten) {
  Result<std::string> ps = document_of(pages_, DocumentFormat::kPostScript);
  ASSERT_TRUE(ps) << ps.message();
  EXPECT_EQ(ps->rfind("%!PS-Adobe", 0), 0u);
  EXPECT_NE(ps->find("%%Pages: 2"), std::string::npos);

  Result<std::string> png = render_png(pages_[1], 50, faces_);
  ASSERT_TRUE(png) << png.message();
  write_file(folder_ / "page.png", *png);
  cairo_surface_t* image = cairo_image_surface_create_from_png((folder_ / "page.png").c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 550);
  EXPECT_EQ(cairo_image_surface_get_height(image), 425);
  cairo_surface_destroy(image);
}

TEST_F(PlayerTest, RefusesATruncatedPageFileNamingIt) {
  const std::string bytes = read_file(pages_[0]);
  write_file(pages_[0], bytes.substr(0, bytes.size() - 7));
  for (const DocumentFormat format : {DocumentFormat::kPdf, DocumentFormat::kPostScript}) {
    Result<std::string> out = document_of(pages_, format);
    ASSERT_FALSE(out);
    EXPECT_NE(out.message().find("page-0001.wmf"), std::string::npos) << out.message();
  }
  EXPECT_FALSE(render_png(pages_[0], 50, faces_));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  cairo_t* cr = cairo_create(surface);
  EXPECT_FALSE(play_page_file(cr, pages_[0], faces_));
  EXPECT_TRUE(play_page_file(cr, pages_[1], faces_));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// A control character in a page file (cairo refuses to make glyphs of one, and its context then
// draws nothing more) shows as the report engine shows it, and the rest of the page still prints.
TEST_F(PlayerTest, ControlCharactersNeverBlankThePage) {
  Page page;
  page.items.emplace_back(text_at(500, 1000, std::string("ACME\0S.A.\x1b", 10)));
  page.items.emplace_back(text_at(500, 1500, "Jos\xE9 y el resto"));  // not UTF-8: read as Windows-1252
  page.items.emplace_back(text_at(500, 2000, "Saldo final"));
  write_file(pages_[0], write_metafile(page).value());
  Result<std::string> pdf = document_of({pages_[0]});
  ASSERT_TRUE(pdf) << pdf.message();
  write_file(folder_ / "out.pdf", *pdf);
  const std::string text = voska_testing::pdf_text(folder_ / "out.pdf");
  EXPECT_NE(text.find("ACME?S.A.?"), std::string::npos) << text;
  EXPECT_NE(text.find("Saldo final"), std::string::npos) << text;
}

// A page as pixels: what `draw` paints on a white image of 850 x 1100 pixels.
std::string painted(const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 850, 1100);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  std::string pixels(reinterpret_cast<const char*>(cairo_image_surface_get_data(image)),
                           static_cast<size_t>(cairo_image_surface_get_stride(image)) * 1100);
  cairo_surface_destroy(image);
  return pixels;
}

// On pixels each text is drawn on its own; a surface that records (PDF, PostScript) takes
// texts of one font and colour as one run. Replayed onto pixels, the recorded page paints
// exactly what the page drawn text by text paints: every glyph in its place, clips, rules,
// fonts and colours as they were. (The texts do not touch, where a run blends edges otherwise.)
TEST_F(PlayerTest, TextsShownInRunsPaintAsTextsShownOneByOne) {
  FontFaces& faces = faces_;
  Page page;
  page.items.emplace_back(text_at(500, 1000, "Fecha"));
  page.items.emplace_back(text_at(2000, 1000, "Capital"));
  page.items.emplace_back(text_at(5500, 1000, "Saldo", TextAnchor::kRight));
  page.items.emplace_back(text_at(4250, 1300, "Señores crédito ñandú", TextAnchor::kCentre));
  TextRun clipped = text_at(500, 1600, "Un texto mucho más largo que su caja");
  clipped.clip.right = clipped.clip.left + 900;
  page.items.emplace_back(clipped);
  page.items.emplace_back(text_at(2500, 1600, "1,500,000"));
  TextRun underlined = text_at(500, 1900, "Subrayado");
  underlined.font.underline = true;
  page.items.emplace_back(underlined);
  page.items.emplace_back(text_at(2500, 1900, "-98,765"));
  TextRun red = text_at(500, 2200, "Rojo");
  red.rgb = 0x0000FF;
  page.items.emplace_back(red);
  TextRun bold = text_at(2500, 2200, "Negrita");
  bold.font.weight = 700;
  page.items.emplace_back(bold);
  page.items.emplace_back(LineRun{500, 2300, 5500, 2300, 10, 0});
  page.items.emplace_back(text_at(500, 2600, "Después de la línea"));
  page.items.emplace_back(text_at(5500, 2600, "0", TextAnchor::kRight));

  // 100 dots per inch; the recording is replayed as it was drawn, at the same scale.
  const std::string one_by_one = painted([&](cairo_t* cr) {
    cairo_scale(cr, 0.1, 0.1);
    ASSERT_TRUE(draw_page(cr, page, faces));
  });
  const std::string in_runs = painted([&](cairo_t* cr) {
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* recorder = cairo_create(recording);
    cairo_scale(recorder, 0.1, 0.1);
    ASSERT_TRUE(draw_page(recorder, page, faces));
    cairo_destroy(recorder);
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(recording);
  });
  // Blending a run at once may round the edge of a glyph by a shade: a few pixels may differ
  // by a few levels, never a glyph out of place, a clip or a rule lost (hundreds of pixels).
  size_t differing = 0;
  int most = 0;
  for (size_t pixel = 0; pixel < one_by_one.size(); pixel += 4) {
    int largest = 0;
    for (size_t k = pixel; k < pixel + 4; ++k) {
      largest = std::max(largest, std::abs(static_cast<unsigned char>(one_by_one[k]) -
                                           static_cast<unsigned char>(in_runs[k])));
    }
    if (largest > 0) ++differing;
    most = std::max(most, largest);
  }
  EXPECT_LE(differing, 8u);
  EXPECT_LE(most, 16);
  EXPECT_FALSE(one_by_one == painted([](cairo_t*) {}));  // something was painted
}

// A drawing context that has failed is reported after the page, never passed off as a page.
TEST_F(PlayerTest, AFailedContextIsReported) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  cairo_t* cr = cairo_create(surface);
  cairo_restore(cr);  // a restore without a save puts the context in an error state
  const Status played = play_page_file(cr, pages_[0], faces_);
  EXPECT_FALSE(played);
  EXPECT_NE(played.message().find("page-0001.wmf"), std::string::npos) << played.message();
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// Runs on threads of their own draw with faces of their own: eight threads rendering at once
// write what one thread writes alone, byte for byte, and measure what it measures.
TEST_F(PlayerTest, ThreadsRenderAtOnceWhatOneRendersAlone) {
  const Result<std::string> alone_pdf = document_of(pages_);
  const Result<std::string> alone_ps = document_of(pages_, DocumentFormat::kPostScript);
  const Result<std::string> alone_png = render_png(pages_[0], 100, faces_);
  ASSERT_TRUE(alone_pdf && alone_ps && alone_png);
  PageFont bold{"Arial", 139, 700, true, false, false};
  const double alone_width = TextMeasurer(faces_).width(bold, "Señores crédito 1,500,000");
  constexpr int kThreads = 8;
  std::vector<std::string> pdfs(kThreads), postscripts(kThreads), pngs(kThreads);
  std::vector<double> widths(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      FontFaces faces;
      for (int round = 0; round < 3; ++round) {
        if (Result<std::string> pdf = document_of(pages_)) pdfs[t] = *pdf;
        if (Result<std::string> ps = document_of(pages_, DocumentFormat::kPostScript)) postscripts[t] = *ps;
        if (Result<std::string> png = render_png(pages_[0], 100, faces)) pngs[t] = *png;
        widths[t] = TextMeasurer(faces).width(bold, "Señores crédito 1,500,000");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(pdfs[t] == *alone_pdf);
    EXPECT_TRUE(postscripts[t] == *alone_ps);
    EXPECT_TRUE(pngs[t] == *alone_png);
    EXPECT_EQ(widths[t], alone_width);
  }
}

// Whoever draws says with which faces: one set gives one face for a font, on any thread (a
// report's document drawn on a thread of its own uses the report's), and another set, as
// another run's session holds, never hands out the same face.
TEST(FontFaces, EachSetHasFacesOfItsOwn) {
  const PageFont font{"Arial", 139, 700, false, false, false};
  auto face_drawn_with = [&](FontFaces& faces) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    cairo_t* cr = cairo_create(surface);
    select_page_font(cr, font, faces);
    cairo_font_face_t* face = cairo_get_font_face(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return face;
  };
  FontFaces run_faces;
  FontFaces other_run_faces;
  cairo_font_face_t* first = face_drawn_with(run_faces);
  cairo_font_face_t* on_another_thread = nullptr;
  std::thread([&] { on_another_thread = face_drawn_with(run_faces); }).join();
  EXPECT_EQ(on_another_thread, first);
  EXPECT_EQ(face_drawn_with(run_faces), first);
  EXPECT_NE(face_drawn_with(other_run_faces), first);
}

// A set keeps a face per font file, not per name: typefaces that fontconfig answers with one
// file (every unknown name takes its default face) share it, so a process asked for any number
// of names keeps no more faces than there are files.
TEST(FontFaces, NamesOfOneFileShareItsFace) {
  FontFaces faces;
  auto face_of = [&](const std::string& typeface) {
    cairo_font_face_t* face = faces.create_face(PageFont{typeface, 139, 400, false, false, false});
    cairo_font_face_destroy(face);  // the set still holds it
    return face;
  };
  cairo_font_face_t* first = face_of("Ningún Tipo 1");
  for (int n = 2; n <= 300; ++n) EXPECT_EQ(face_of("Ningún Tipo " + std::to_string(n)), first);
  EXPECT_EQ(face_of("Arial"), face_of("arial"));
  EXPECT_NE(face_of("Arial"), face_of("Courier New"));
}

}  // namespace
}  // namespace runtime::pages
