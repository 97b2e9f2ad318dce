// The glyphs of one scaled font, character by character: the glyph index and advance of each
// character met, asked of cairo once, so that a text becomes glyphs by looking them up. cairo
// lays a text out the same way (one glyph per character, each after the advance of the one
// before, without kerning), so the glyphs are the ones cairo would make. One thread.
#pragma once

#include <cairo.h>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace runtime::pages {

class GlyphCache {
 public:
  // Keeps a reference to `font` while it lives.
  explicit GlyphCache(cairo_scaled_font_t* font);
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // Appends the glyphs of UTF-8 `text`, from x = 0 on the baseline y = 0, to `glyphs`, and one
  // cluster per character to `clusters`. Returns the advance of the whole text; false in `ok`
  // when `text` is not UTF-8 or cairo makes no glyph of one of its characters.
  double append(std::string_view text, std::vector<cairo_glyph_t>& glyphs, std::vector<cairo_text_cluster_t>& clusters,
                bool& ok);

 private:
  struct Glyph {
    unsigned long index = 0;
    double advance = 0;
  };
  const Glyph* glyph(char32_t code, std::string_view bytes);

  cairo_scaled_font_t* font_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace runtime::pages
