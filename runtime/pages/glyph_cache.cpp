/*
 * Turns UTF-8 text into positioned cairo glyphs, one character at a time. append decodes a
 * character, takes its index and advance from glyph, and places it at the sum of the advances
 * before it. glyph asks cairo only for a code point not yet in the map.
 */
#include "runtime/pages/glyph_cache.h"

#include <string>

namespace runtime::pages {
namespace {

// The length of the UTF-8 character that starts at `text[i]` and its code point; 0 when the
// bytes there are not one.
size_t decode(std::string_view text, size_t i, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
  // Keeps the payload bits of the lead byte. For C3 B1 the length is 2, so 0xC3 & 0x1F is 3, and
  // the next byte gives (3 << 6) | 0x31 = 0xF1.
  code = lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // A code point below this was written with more bytes than it needs, which UTF-8 forbids.
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

GlyphCache::GlyphCache(cairo_scaled_font_t* font) : font_(cairo_scaled_font_reference(font)) {}

GlyphCache::~GlyphCache() { cairo_scaled_font_destroy(font_); }

const GlyphCache::Glyph* GlyphCache::glyph(char32_t code, std::string_view bytes) {
  auto found = glyphs_.find(code);
  if (found != glyphs_.end()) return &found->second;
  cairo_glyph_t* made = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(font_, 0, 0, bytes.data(), static_cast<int>(bytes.size()), &made, &count,
                                       nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  Glyph glyph;
  const bool one = count == 1;
  if (one) {
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font_, made, 1, &extents);
    glyph = {made[0].index, extents.x_advance};
  }
  cairo_glyph_free(made);
  if (!one) return nullptr;
  // Pointers to elements of an unordered_map survive rehashing, so the result stays valid as more
  // characters are added.
  return &glyphs_.emplace(code, glyph).first->second;
}

double GlyphCache::append(std::string_view text, std::vector<cairo_glyph_t>& glyphs,
                          std::vector<cairo_text_cluster_t>& clusters, bool& ok) {
  ok = true;
  double x = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const size_t length = decode(text, i, code);
    const Glyph* g = length == 0 ? nullptr : glyph(code, text.substr(i, length));
    if (g == nullptr) {
      // The glyphs and clusters of the characters before the bad one stay in the vectors.
      ok = false;
      return x;
    }
    glyphs.push_back({g->index, x, 0});
    clusters.push_back({static_cast<int>(length), 1});
    x += g->advance;
    i += length;
  }
  return x;
}

}  // namespace runtime::pages
