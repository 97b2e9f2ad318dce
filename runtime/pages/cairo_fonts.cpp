/*
 * Turns page fonts into cairo font faces, and measures text with them. FontFaces resolves a font
 * to a face file, loads it through FreeType and shares one cairo face per file, index and
 * synthesized style under a mutex; a font without a usable file gets cairo's toy face.
 * select_page_font() for drawing and TextMeasurer for measuring take faces from it and use the
 * same unhinted options, so hinting does not set their advances apart. TextMeasurer caches a
 * scaled font per page font and an advance per character, with no lock of its own.
 */
#include "runtime/pages/cairo_fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/pages/face_files.h"
#include "runtime/pages/glyph_page_hold.h"

namespace runtime::pages {
namespace {


// A FreeType face with a library of its own: cairo may let the face go on any thread (its
// cache of unused fonts is shared), and a library must never be used by two threads at once.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// Called by cairo when the font face is destroyed, or directly by new_face() when setup fails,
// hence the null checks for a half-built pair. The face goes first: FT_Done_FreeType destroys the
// faces of its library, and releasing one afterwards would touch freed memory.
void release_freetype_face(void* data) {
  auto* freetype = static_cast<FreeTypeFace*>(data);
  if (freetype->face != nullptr) FT_Done_Face(freetype->face);
  if (freetype->library != nullptr) FT_Done_FreeType(freetype->library);
  delete freetype;
}

// cairo identifies user data by the key's address; its content is not used.
const cairo_user_data_key_t kFreeTypeFaceKey{};

cairo_font_face_t* toy_face(const PageFont& font) {
  // Weight 600 is bold and 599 is normal, the same limit create_face() puts in the key of a face
  // without a file.
  return cairo_toy_font_face_create(font.face.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                    font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

// The face `file` holds; for `font` as cairo's shared toy face when the file cannot be read.
cairo_font_face_t* new_face(const FaceFile& file, const PageFont& font) {
  if (!file.found) return toy_face(font);
  auto* freetype = new FreeTypeFace;
  if (FT_Init_FreeType(&freetype->library) != 0 ||
      FT_New_Face(freetype->library, file.path.c_str(), file.index, &freetype->face) != 0) {
    release_freetype_face(freetype);
    return toy_face(font);
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(freetype->face, 0);
  // cairo does not own the FT_Face it is given, so the pair is tied to the cairo face and released
  // with it. If attaching fails, the callback is not registered and the pair is released by hand,
  // once.
  if (cairo_font_face_set_user_data(face, &kFreeTypeFaceKey, freetype, release_freetype_face) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    release_freetype_face(freetype);
    return toy_face(font);
  }
  unsigned int synthesize = 0;
  if (file.embolden) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (file.oblique) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  if (synthesize != 0) cairo_ft_font_face_set_synthesize(face, synthesize);
  return face;
}

}  // namespace

FontFaces::FontFaces() { hold_glyph_pages(); }

FontFaces::~FontFaces() {
  // Drops only the map's references; a context or scaled font that still uses a face keeps it
  // alive.
  for (auto& [key, face] : faces_) cairo_font_face_destroy(face);
}

// The caller owns the returned reference and must destroy it. Fonts of different names that
// resolve to the same file and style share one face.
cairo_font_face_t* FontFaces::create_face(const PageFont& font) {
  const bool bold = font.weight >= 600;
  const FaceFile file = face_file(font.face, bold, font.italic);
  // A face of no file (index -1) is told by its family, weight and slant.
  const FaceKey key = file.found ? FaceKey{file.path, file.index, file.embolden, file.oblique}
                                 : FaceKey{font.face, -1, bold, font.italic};
  // Held across both lookup and creation, so two threads asking for the same new face cannot each
  // build one.
  std::lock_guard lock(mutex_);
  auto it = faces_.find(key);
  if (it == faces_.end()) it = faces_.emplace(key, new_face(file, font)).first;
  return cairo_font_face_reference(it->second);
}

namespace {

// Without metric hinting advances are not rounded to whole device units. The caller destroys the
// result.
cairo_font_options_t* unhinted_options() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  return options;
}

}  // namespace

void select_page_font(cairo_t* cr, const PageFont& font, FontFaces& faces) {
  cairo_font_face_t* face = faces.create_face(font);
  cairo_set_font_face(cr, face);
  // The context holds its own reference, so this gives back only the one from create_face().
  cairo_font_face_destroy(face);
  cairo_set_font_size(cr, font.height);
  cairo_font_options_t* options = unhinted_options();
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

TextMeasurer::TextMeasurer(FontFaces& faces) : faces_(faces) {}

TextMeasurer::~TextMeasurer() {
  for (auto& [font, measured_font] : fonts_) cairo_scaled_font_destroy(measured_font.scaled);
}

TextMeasurer::MeasuredFont& TextMeasurer::measured(const PageFont& font) {
  auto it = fonts_.find(font);
  if (it != fonts_.end()) return it->second;
  cairo_font_face_t* face = faces_.create_face(font);
  cairo_matrix_t font_matrix;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&font_matrix, font.height, font.height);
  // With an identity device matrix, widths and metrics come out in the units of font.height,
  // whatever surface is drawn on later.
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = unhinted_options();
  MeasuredFont measured_font;
  measured_font.scaled = cairo_scaled_font_create(face, &font_matrix, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  return fonts_.emplace(font, std::move(measured_font)).first->second;
}

// Adds up the advances of single characters, so no kerning between neighbours is counted.
double TextMeasurer::width(const PageFont& font, std::string_view text) {
  MeasuredFont& m = measured(font);
  double width = 0;
  size_t i = 0;
  while (i < text.size()) {
    // One UTF-8 character: its code point is the cache key, its bytes are what cairo measures.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text is shortened to the bytes left, so nothing past
    // the end is read.
    length = std::min(length, text.size() - i);
    // For the two bytes C3 B1 the mask is 0xFF >> 3 = 0x1F, leaving 3; the loop then gives (3 <<
    // 6) | 0x31 = 0xF1, the code point of ñ.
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

}  // namespace runtime::pages
