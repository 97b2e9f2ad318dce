/*
 * Turns page fonts into cairo fonts, both for drawing on a context and for measuring text without
 * one. The two paths build the same toy face and the same unhinted options, so that text takes on
 * the page the width measured for it. TextMeasurer keeps one scaled font for each PageFont it has
 * met, and its widths and metrics go through that cache.
 */
#include "runtime/report/cairo_fonts.h"

#include <string>

namespace runtime::report {
namespace {

// The toy font interface knows only two weights: 600 becomes bold, 599 normal. The caller owns the
// returned reference.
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
  // The context holds its own reference to the face, so ours can go.
  cairo_font_face_destroy(face);
  cairo_set_font_size(cr, font.height);
  cairo_font_options_t* options = unhinted_options();
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

TextMeasurer::TextMeasurer() = default;

TextMeasurer::~TextMeasurer() {
  for (auto& [font, scaled_font] : fonts_) cairo_scaled_font_destroy(scaled_font);
}

// The returned font belongs to the cache and lives until the destructor; callers must not destroy
// it.
cairo_scaled_font_t* TextMeasurer::scaled(const PageFont& font) {
  auto it = fonts_.find(font);
  if (it != fonts_.end()) return it->second;
  cairo_font_face_t* face = create_face(font);
  cairo_matrix_t font_matrix;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&font_matrix, font.height, font.height);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = unhinted_options();
  cairo_scaled_font_t* scaled_font = cairo_scaled_font_create(face, &font_matrix, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  fonts_.emplace(font, scaled_font);
  return scaled_font;
}

double TextMeasurer::width(const PageFont& font, std::string_view text) {
  if (text.empty()) return 0;
  // A string_view need not end in a zero byte, which cairo requires.
  std::string utf8(text);
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(scaled(font), utf8.c_str(), &extents);
  return extents.x_advance;
}

FontMetrics TextMeasurer::metrics(const PageFont& font) {
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled(font), &extents);
  return {extents.ascent, extents.descent};
}

}  // namespace runtime::report
