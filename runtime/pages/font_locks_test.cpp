// Many threads drawing with more fonts and glyphs than cairo keeps: PDF pages, page images and
// measurements at once, each thread with faces of its own as a service's worker has. cairo
// keeps the glyphs of every scaled font in one cache of 512 pages of 32 glyphs for the process
// and drops pages of other fonts when it is full, locking those fonts while it holds the cache;
// a thread that holds one of them and waits for the cache (to add a glyph, or to finish a font
// pushed out of the 256 fonts cairo keeps unused) then waits for ever. This test hung that way
// before the cache was held from dropping (glyph_page_hold.h); ctest's timeout is its guard.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/page.h"
#include "runtime/pages/player.h"

namespace runtime::pages {
namespace {

constexpr int kThreads = 12;
constexpr int kRounds = 12;
constexpr int kSizesPerPage = 24;

// Every Latin-1 letter, digit and sign, so each font fills several of cairo's glyph pages.
std::string many_characters() {
  std::string text;
  for (char32_t code = 0x21; code <= 0xFF; ++code) {
    if (code >= 0x7F && code < 0xA1) continue;
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else {
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return text;
}

// A page of many sizes in two typefaces, bold and not; `seed` moves the sizes, so that the
// threads and rounds make scaled fonts no other makes and drop them again.
Page page_of_many_fonts(int seed) {
  static const std::string text = many_characters();
  Page page;
  for (int i = 0; i < kSizesPerPage; ++i) {
    const int height = 60 + (seed * 7 + i * 13) % 400;
    const char* face = i % 2 == 0 ? "Arial" : "Courier New";
    TextRun run;
    run.font = PageFont{face, height, i % 3 == 0 ? 700 : 400, i % 5 == 0, false, false};
    run.x = 100;
    run.baseline = 200 + i * 400;
    run.text = text;
    page.items.emplace_back(run);
  }
  return page;
}

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

Status draw_pdf(const Page& page, FontFaces& faces) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(discard, nullptr, 612, 792);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 72.0 / kUnitsPerInch, 72.0 / kUnitsPerInch);
  Status drawn = draw_page(cr, page, faces);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return drawn;
}

Status draw_image(const Page& page, double dots_per_inch, FontFaces& faces) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 850, 1100);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, dots_per_inch / kUnitsPerInch, dots_per_inch / kUnitsPerInch);
  Status drawn = draw_page(cr, page, faces);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return drawn;
}

TEST(FontLocks, DrawersOfMoreFontsThanCairoKeepsNeverWaitOnOneAnother) {
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&failures, t] {
      FontFaces faces;
      for (int round = 0; round < kRounds; ++round) {
        const Page page = page_of_many_fonts(t * kRounds + round);
        if (!draw_pdf(page, faces)) ++failures[t];
        if (!draw_image(page, 40 + round % 3 * 10, faces)) ++failures[t];
        TextMeasurer measurer(faces);
        for (const PageItem& item : page.items) {
          const auto& run = std::get<TextRun>(item);
          if (!(measurer.width(run.font, run.text) > 0)) ++failures[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "hilo " << t;
}

}  // namespace
}  // namespace runtime::pages
