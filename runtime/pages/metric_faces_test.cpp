#include "runtime/pages/metric_faces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/face_files.h"
#include "testing/fontconfig_reader.h"
#include "testing/temporary_folder.h"

namespace runtime::pages {
namespace {

// The typefaces of the table as it names them and as forms spell them ("Times New Roman").
std::vector<std::string> table_typefaces() {
  std::vector<std::string> typefaces;
  for (const std::string_view lower : metric_typefaces()) {
    std::string spelt(lower);
    for (size_t i = 0; i < spelt.size(); ++i) {
      if (i == 0 || spelt[i - 1] == ' ') spelt[i] = static_cast<char>(spelt[i] - 'a' + 'A');
    }
    typefaces.emplace_back(lower);
    typefaces.push_back(spelt);
  }
  return typefaces;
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
  const std::vector<std::string> typefaces = table_typefaces();
  ASSERT_EQ(typefaces.size(), 16u);
  for (const std::string& typeface : typefaces) {
    for (const bool bold : {false, true}) {
      for (const bool italic : {false, true}) {
        SCOPED_TRACE(typeface + (bold ? " bold" : "") + (italic ? " italic" : ""));
        const std::string file = metric_face_file(typeface, bold, italic);
        ASSERT_FALSE(file.empty()) << "fonts-liberation is installed by scripts/bootstrap";
        EXPECT_EQ(file, voska_testing::fontconfig_file(typeface, bold, italic));
        EXPECT_EQ(face_file(typeface, bold, italic).path, file);
      }
    }
  }
  // scripts/bootstrap installs fonts-liberation2 beside fonts-liberation, as every desktop with
  // LibreOffice has it: Liberation 2 is then the one fontconfig chooses, and Liberation 1 still
  // has the faces Liberation 2 lacks.
  EXPECT_EQ(metric_face_file("Arial", true, false), "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf")
      << "fonts-liberation2 is installed by scripts/bootstrap";
  EXPECT_EQ(metric_face_file("Arial Narrow", false, false),
            "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf");
  // Names that fontconfig may give to other families, and unknown ones, are left to it.
  for (const char* typeface : {"Helvetica", "Times", "Courier", "DejaVu Sans", "Fuente Que No Existe", ""}) {
    EXPECT_EQ(metric_face_file(typeface, false, false), "") << typeface;
  }
}

TEST(MetricFaces, TheFirstFolderThatHasTheFaceGivesIt) {
  const voska_testing::TemporaryFolder newer;
  const voska_testing::TemporaryFolder older;
  for (const auto* folder : {&newer, &older}) std::ofstream(folder->path() / "LiberationSans-Regular.ttf").put('x');
  std::ofstream(older.path() / "LiberationSansNarrow-Bold.ttf").put('x');
  const std::string newer_folder = newer.path().string() + "/";
  const std::string older_folder = older.path().string() + "/";
  const std::string_view both[] = {newer_folder, older_folder};
  EXPECT_EQ(metric_face_file("Arial", false, false, both), newer_folder + "LiberationSans-Regular.ttf");
  EXPECT_EQ(metric_face_file("Arial Narrow", true, false, both), older_folder + "LiberationSansNarrow-Bold.ttf");
  // A face of the table whose file no folder has is left to fontconfig.
  EXPECT_EQ(metric_face_file("Arial", true, false, both), "");
  EXPECT_EQ(metric_face_file("Arial", false, false, std::span<const std::string_view>()), "");
}

TEST(MetricFaces, TableAndFontconfigFacesMeasureAsCairosOwnFaces) {
  const char* text = "Valor Prestamo : 123.456.789,00 ñÁé";
  struct Case { const char* typeface; int weight; bool italic; };
  for (const Case c : {Case{"Arial", 400, false}, Case{"Arial", 700, false}, Case{"Courier New", 400, true},
                       Case{"DejaVu Sans", 400, false}, Case{"Fuente Que No Existe", 400, false}}) {
    SCOPED_TRACE(c.typeface);
    PageFont font;
    font.face = c.typeface;
    font.weight = c.weight;
    font.italic = c.italic;
    FontFaces faces;
    EXPECT_EQ(TextMeasurer(faces).width(font, text), toy_advance(font, text));
  }
}

}  // namespace
}  // namespace runtime::pages
