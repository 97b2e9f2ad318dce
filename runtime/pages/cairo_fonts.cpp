#include "runtime/pages/cairo_fonts.h"

#include <algorithm>
#include <string>

namespace runtime::report {
namespace {

cairo_font_face_t* create_face(const PageFont& font) {
  return cairo_toy_font_face_create(font.face.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                    font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

cairo_font_options_t* unhinted_options() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  return options;
}

}  // namespace

void select_page_font(cairo_t* cr, const PageFont& font) {
  cairo_font_face_t* face = create_face(font);
  cairo_set_font_face(cr, face);
  cairo_font_face_destroy(face);
  cairo_set_font_size(cr, font.height);
  cairo_font_options_t* options = unhinted_options();
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

TextMeasurer::TextMeasurer() = default;

TextMeasurer::~TextMeasurer() {
  for (auto& [font, measured_font] : fonts_) cairo_scaled_font_destroy(measured_font.scaled);
}

TextMeasurer::MeasuredFont& TextMeasurer::measured(const PageFont& font) {
  auto it = fonts_.find(font);
  if (it != fonts_.end()) return it->second;
  cairo_font_face_t* face = create_face(font);
  cairo_matrix_t font_matrix;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&font_matrix, font.height, font.height);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = unhinted_options();
  MeasuredFont measured_font;
  measured_font.scaled = cairo_scaled_font_create(face, &font_matrix, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  return fonts_.emplace(font, std::move(measured_font)).first->second;
}

double TextMeasurer::width(const PageFont& font, std::string_view text) {
  MeasuredFont& m = measured(font);
  double width = 0;
  size_t i = 0;
  while (i < text.size()) {
    // One UTF-8 character: its code point is the cache key, its bytes are what cairo measures.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, text.size() - i);
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    auto it = m.advances.find(code);
    if (it == m.advances.end()) {
      std::string one(text.substr(i, length));
      cairo_text_extents_t extents;
      cairo_scaled_font_text_extents(m.scaled, one.c_str(), &extents);
      it = m.advances.emplace(code, extents.x_advance).first;
    }
    width += it->second;
    i += length;
  }
  return width;
}

FontMetrics TextMeasurer::metrics(const PageFont& font) {
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(measured(font).scaled, &extents);
  return {extents.ascent, extents.descent};
}

}  // namespace runtime::report
