/*
 * Checks GlyphCache against cairo itself: the same scaled font lays out each text through append
 * and through cairo_scaled_font_text_to_glyphs, and indexes, positions, clusters and advance must
 * agree exactly. A second test feeds byte strings that are not UTF-8 and expects append to refuse
 * them. The fixture supplies a small surface whose context carries the font.
 */
#include "runtime/pages/glyph_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/pages/cairo_fonts.h"

namespace runtime::pages {
namespace {

// A context in page units with the font of the forms, as the player sets it.
class GlyphCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    cr_ = cairo_create(surface_);
    // The scaled font taken later from the context depends on this matrix, so the scale is part of
    // what is tested.
    cairo_scale(cr_, 0.1, 0.1);
    select_page_font(cr_, PageFont{"Arial", 139, 400, false, false, false}, faces_);
  }
  void TearDown() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  FontFaces faces_;
};

TEST_F(GlyphCacheTest, TextsBecomeTheGlyphsCairoMakes) {
  GlyphCache cache(cairo_get_scaled_font(cr_));
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  // One cache serves all four texts, so repeated characters such as the digits are answered from
  // the map.
  for (const std::string_view text : {"Valor Prestamo :", "Señores crédito ñandú €", "1,500,000 1,500,000", ""}) {
    SCOPED_TRACE(std::string(text));
    glyphs.clear();
    clusters.clear();
    bool ok = false;
    const double advance = cache.append(text, glyphs, clusters, ok);
    ASSERT_TRUE(ok);

    cairo_glyph_t* expected = nullptr;
    int count = 0;
    cairo_text_cluster_t* expected_clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t flags{};
    ASSERT_EQ(cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr_), 0, 0, text.data(),
                                               static_cast<int>(text.size()), &expected, &count, &expected_clusters,
                                               &cluster_count, &flags),
              CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(glyphs.size(), static_cast<size_t>(count));
    ASSERT_EQ(clusters.size(), static_cast<size_t>(cluster_count));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(glyphs[i].index, expected[i].index) << i;
      EXPECT_EQ(glyphs[i].x, expected[i].x) << i;  // the same sums, to the last bit
      EXPECT_EQ(glyphs[i].y, expected[i].y) << i;
      EXPECT_EQ(clusters[i].num_bytes, expected_clusters[i].num_bytes) << i;
      EXPECT_EQ(clusters[i].num_glyphs, expected_clusters[i].num_glyphs) << i;
    }
    cairo_text_extents_t extents;
    cairo_glyph_extents(cr_, expected, count, &extents);
    // For the empty text append never enters its loop and returns 0.
    EXPECT_EQ(advance, count > 0 ? extents.x_advance : 0);
    cairo_glyph_free(expected);
    cairo_text_cluster_free(expected_clusters);
  }
}

TEST_F(GlyphCacheTest, BytesThatAreNotUtf8MakeNoGlyphs) {
  GlyphCache cache(cairo_get_scaled_font(cr_));
  // In order: a three-byte lead with nothing after it, a two-byte lead cut short, the surrogate
  // 0xD800 in three bytes, and a lead byte below 0xC2.
  for (const std::string& text : {std::string("Jos\xE9"), std::string("\xC3"), std::string("\xED\xA0\x80"),
                                 std::string("\xC0\xAF")}) {
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    // Starts true so that the test passes only if append clears it.
    bool ok = true;
    cache.append(text, glyphs, clusters, ok);
    EXPECT_FALSE(ok);
  }
}

}  // namespace
}  // namespace runtime::pages
