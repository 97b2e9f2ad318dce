// Fonts for cairo: a PageFont as a cairo font, opened from the file fontconfig chooses for it
// (face_files.h: "Arial" is its metric-compatible Liberation Sans), with hinting off so that
// measured widths do not depend on the output device. Measuring and drawing use the same font,
// so what the report engine measures is what the player draws. Each thread draws with font
// faces of its own (opened with FreeType from that file), so that threads never wait for one
// another. A thread that draws for another (a report's document drawn ahead, document_render.h)
// draws with that thread's faces: they, and the glyphs cairo keeps for them, are then made once
// per thread that composes, not once per document.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "runtime/pages/page.h"

namespace runtime::pages {

struct FontMetrics {
  double ascent = 0;  // page units above the baseline
  double descent = 0;  // page units below it
  double height() const { return ascent + descent; }
};

// The font faces of a thread.
class FontFaces;
// This thread's own faces; they live while the thread does, or while a thread they are lent to
// still holds them.
std::shared_ptr<FontFaces> this_thread_font_faces();

// While it lives, the thread that made it measures and draws with `faces` (another thread's,
// from this_thread_font_faces) instead of its own.
class DrawingWithFontsOf {
 public:
  explicit DrawingWithFontsOf(std::shared_ptr<FontFaces> faces);
  ~DrawingWithFontsOf();
  DrawingWithFontsOf(const DrawingWithFontsOf&) = delete;
  DrawingWithFontsOf& operator=(const DrawingWithFontsOf&) = delete;

 private:
  std::shared_ptr<FontFaces> before_;
};

// Sets `font` as the font of `cr` in page units.
void select_page_font(cairo_t* cr, const PageFont& font);

// Measures texts in page units. Keeps one scaled font per PageFont and the advance of each
// character met, so a text is measured by adding advances (cairo sets text without kerning,
// so the sum is what it draws). One thread.
class TextMeasurer {
 public:
  TextMeasurer();
  ~TextMeasurer();
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;

  // The advance width of UTF-8 `text` in `font`.
  double width(const PageFont& font, std::string_view text);
  FontMetrics metrics(const PageFont& font);

 private:
  struct MeasuredFont {
    cairo_scaled_font_t* scaled = nullptr;
    std::unordered_map<char32_t, double> advances;
  };
  MeasuredFont& measured(const PageFont& font);
  std::map<PageFont, MeasuredFont> fonts_;
};

}  // namespace runtime::pages
