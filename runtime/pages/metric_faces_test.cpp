/*
 * Checks the typeface table against two independent answers: the file fontconfig picks for the
 * same request, and the text width cairo gets from its own toy face. The first test compares paths
 * and the empty results, the second compares advances from `TextMeasurer` with those of
 * `toy_advance`. The path comparisons need the Liberation fonts installed in their default folder.
 */
#include "runtime/pages/metric_faces.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/pages/cairo_fonts.h"
#include "testing/temporary_folder.h"

namespace runtime::report {
namespace {

// The file fontconfig chooses for a typeface, weight and slant, as cairo's own faces ask it.
std::string fontconfig_file(const std::string& typeface, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(typeface.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Substitution applies the configured aliases, then the defaults fill in properties still unset;
  // FcFontMatch expects both steps done on the pattern first.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* name = nullptr;
  // `name` points into `match`, which owns the string, so it is copied into `file` before `match`
  // is destroyed.
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
    file = reinterpret_cast<const char*>(name);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// The advance of `text` in cairo's own face of `font`, unhinted as the measurer sets it.
double toy_advance(const PageFont& font, const char* text) {
  cairo_font_face_t* face =
      cairo_toy_font_face_create(font.face.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                 font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t size;
  cairo_matrix_t identity;
  // The font is scaled by its height under an identity transform, so the advance comes out in page
  // units: height 111 gives an em of 111 units.
  cairo_matrix_init_scale(&size, font.height, font.height);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &identity, options);
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(scaled, text, &extents);
  // The scaled font holds its own reference to the face, and `extents` is a plain struct, so it
  // stays readable after all three are released.
  cairo_scaled_font_destroy(scaled);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  return extents.x_advance;
}

TEST(MetricFaces, TheTableOpensTheFilesFontconfigWouldChoose) {
  for (const char* typeface : {"Arial", "arial", "Times New Roman", "Courier New", "Arial Narrow", "Liberation Sans"}) {
    for (const bool bold : {false, true}) {
      for (const bool italic : {false, true}) {
        SCOPED_TRACE(std::string(typeface) + (bold ? " bold" : "") + (italic ? " italic" : ""));
        const std::string file = metric_face_file(typeface, bold, italic);
        // An empty path stops the test here, so a missing font package is reported as such and not
        // as a path mismatch.
        ASSERT_FALSE(file.empty()) << "fonts-liberation is installed by scripts/bootstrap";
        EXPECT_EQ(file, fontconfig_file(typeface, bold, italic));
      }
    }
  }
  EXPECT_EQ(metric_face_file("Arial", true, false), "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf");
  // Names that fontconfig may give to other families, and unknown ones, are left to it; so is
  // a face of the table whose file is not there.
  for (const char* typeface : {"Helvetica", "Times", "Courier", "DejaVu Sans", "Fuente Que No Existe", ""}) {
    EXPECT_EQ(metric_face_file(typeface, false, false), "") << typeface;
  }
  const voska_testing::TemporaryFolder empty;
  // The folder exists but holds no fonts, so "Arial" is found in the table and fails only on the
  // file check; the slash is added because the path is joined without one.
  EXPECT_EQ(metric_face_file("Arial", false, false, empty.path().string() + "/"), "");
}

TEST(MetricFaces, TableAndFontconfigFacesMeasureAsCairosOwnFaces) {
  const char* text = "Valor Prestamo : 123.456.789,00 ñÁé";
  struct Case { const char* typeface; int weight; bool italic; };
  // The first three cases name typefaces of the table; the last two are not in it.
  for (const Case c : {Case{"Arial", 400, false}, Case{"Arial", 700, false}, Case{"Courier New", 400, true},
                       Case{"DejaVu Sans", 400, false}, Case{"Fuente Que No Existe", 400, false}}) {
    SCOPED_TRACE(c.typeface);
    PageFont font;
    font.face = c.typeface;
    font.weight = c.weight;
    font.italic = c.italic;
    // The widths are compared exactly, so even a slight difference in face, size or hinting fails;
    // the height stays at the default 111 on both sides.
    EXPECT_EQ(TextMeasurer().width(font, text), toy_advance(font, text));
  }
}

}  // namespace
}  // namespace runtime::report
