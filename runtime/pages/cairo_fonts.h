// Fonts for cairo: a PageFont as a cairo font, opened from the file fontconfig chooses for it
// (face_files.h: "Arial" is its metric-compatible Liberation Sans), with hinting off so that
// measured widths do not depend on the output device. Measuring and drawing use the same font,
// so what the report engine measures is what the player draws. Whoever measures or draws says
// with which FontFaces: a run's are its session's, so no two runs share faces unless their host
// lends one set to runs that follow one another (print-all's worker thread does, so that the
// faces and the glyphs cairo keeps for them are made once per worker, not once per loan).
#pragma once

#include <cairo.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/pages/page.h"

namespace runtime::pages {

struct FontMetrics {
  double ascent = 0;  // page units above the baseline
  double descent = 0;  // page units below it
  double height() const { return ascent + descent; }
};

// A face as opened: the font file, the face in it, and whether bold and italic are synthesized
// (the file has no such weight or slant); or, where no file was found (index -1), the family,
// weight and slant of cairo's own face.
struct FaceKey {
  std::string file_or_family;
  int index = 0;
  bool bold = false;
  bool italic = false;
  auto operator<=>(const FaceKey& other) const = default;
};

// The cairo faces, one per face file (face_files.h says which file a typeface, weight and slant
// take), each opened with FreeType on first use: however many typeface names a long process is
// asked for, it keeps no more faces than the machine has files. cairo shares one scaled font, and the lock of its glyph cache, among all who ask
// for the same face at the same size: runs that drew with faces of one process-wide cache waited
// on one another at every text. A report's document may be drawn on a thread of its own with the
// report's faces (document_render.h), so finding a face takes a lock, held only to find it.
class FontFaces {
 public:
  // Holds cairo's glyph cache from dropping pages first (glyph_page_hold.h), so that any number
  // of sets may draw at once.
  FontFaces();
  ~FontFaces();
  FontFaces(const FontFaces&) = delete;
  FontFaces& operator=(const FontFaces&) = delete;

  // A new reference to the face `font` draws with; cairo's shared toy face when its file
  // cannot be read.
  cairo_font_face_t* create_face(const PageFont& font);

 private:
  std::mutex mutex_;
  std::map<FaceKey, cairo_font_face_t*> faces_;
};

// Sets `font` as the font of `cr` in page units.
void select_page_font(cairo_t* cr, const PageFont& font, FontFaces& faces);

// Measures texts in page units. Keeps one scaled font per PageFont and the advance of each
// character met, so a text is measured by adding advances (cairo sets text without kerning,
// so the sum is what it draws). One thread; `faces` must outlive it.
class TextMeasurer {
 public:
  explicit TextMeasurer(FontFaces& faces);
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
  FontFaces& faces_;
  std::map<PageFont, MeasuredFont> fonts_;
};

}  // namespace runtime::pages
