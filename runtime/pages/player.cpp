#include "runtime/pages/player.h"

#include <algorithm>
#include <optional>

#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/metafile.h"
#include "runtime/values/printable.h"

namespace runtime::report {
namespace {

void set_rgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0);
}

// Draws the texts of one page, keeping the font and colour of the last text so that a
// page of similar texts sets them once.
class TextPainter {
 public:
  explicit TextPainter(cairo_t* cr) : cr_(cr) {}

  // Draws `run`; false when cairo cannot make glyphs of its text.
  bool draw(const TextRun& run) {
    // A control character would put the context in an error state and blank the rest of the
    // page: a page file from elsewhere shows its texts by the rule the report engine follows.
    const std::string text = runtime::printable_text(run.text);
    if (!font_ || !(*font_ == run.font)) {
      select_page_font(cr_, run.font);
      cairo_font_extents(cr_, &font_extents_);
      font_ = run.font;
    }
    if (!rgb_ || *rgb_ != run.rgb) {
      set_rgb(cr_, run.rgb);
      rgb_ = run.rgb;
    }
    // The text becomes glyphs once, for measuring and for drawing; the clusters keep the
    // text itself in PDF output, so readers can extract it.
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t cluster_flags{};
    if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr_), 0, 0, text.data(),
                                         static_cast<int>(text.size()), &glyphs, &glyph_count, &clusters,
                                         &cluster_count, &cluster_flags) != CAIRO_STATUS_SUCCESS) {
      return false;
    }
    cairo_text_extents_t extents;
    cairo_glyph_extents(cr_, glyphs, glyph_count, &extents);
    double x = run.x;
    if (run.anchor == TextAnchor::kRight) x -= extents.x_advance;
    if (run.anchor == TextAnchor::kCentre) x -= extents.x_advance / 2;
    for (int i = 0; i < glyph_count; ++i) {
      glyphs[i].x += x;
      glyphs[i].y += run.baseline;
    }
    // Half a unit of slack: boxes and baselines are rounded to whole units.
    const double slack = 0.5;
    const bool fits = x >= run.clip.left - slack && x + extents.x_advance <= run.clip.right + slack &&
                      run.baseline - font_extents_.ascent >= run.clip.top - slack &&
                      run.baseline + font_extents_.descent <= run.clip.bottom + slack;
    if (!fits) {
      cairo_save(cr_);
      cairo_rectangle(cr_, run.clip.left, run.clip.top, run.clip.right - run.clip.left, run.clip.bottom - run.clip.top);
      cairo_clip(cr_);
    }
    cairo_show_text_glyphs(cr_, text.data(), static_cast<int>(text.size()), glyphs, glyph_count, clusters,
                           cluster_count, cluster_flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
    // Underline and strike-out as thin rules at the usual proportions of the font.
    const double rule = std::max(1.0, run.font.height / 16.0);
    if (run.font.underline) {
      cairo_rectangle(cr_, x, run.baseline + run.font.height * 0.1, extents.x_advance, rule);
      cairo_fill(cr_);
    }
    if (run.font.strikeout) {
      cairo_rectangle(cr_, x, run.baseline - run.font.height * 0.3, extents.x_advance, rule);
      cairo_fill(cr_);
    }
    if (!fits) cairo_restore(cr_);  // restores the font and colour of before the clip too
    return true;
  }

 private:
  cairo_t* cr_;
  std::optional<PageFont> font_;
  std::optional<uint32_t> rgb_;
  cairo_font_extents_t font_extents_{};
};

void draw_line(cairo_t* cr, const LineRun& line) {
  cairo_save(cr);
  set_rgb(cr, line.rgb);
  // A zero-width pen is the thinnest line the device draws; a hundredth of an inch is close.
  cairo_set_line_width(cr, line.thickness > 0 ? line.thickness : 10);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, line.x1, line.y1);
  cairo_line_to(cr, line.x2, line.y2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

Status draw_page(cairo_t* cr, const Page& page) {
  cairo_save(cr);
  TextPainter painter(cr);
  std::optional<std::string> unshown;  // the first text cairo could not make glyphs of
  for (const PageItem& item : page.items) {
    if (const auto* text = std::get_if<TextRun>(&item)) {
      if (!painter.draw(*text) && !unshown) unshown = text->text;
    }
    if (const auto* line = std::get_if<LineRun>(&item)) draw_line(cr, *line);  // keeps the state
  }
  cairo_restore(cr);
  // A context in an error state draws nothing more, silently: that page would be blank.
  if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS) {
    return Status::error(std::string("No se pudo dibujar la página: ") + cairo_status_to_string(status));
  }
  if (unshown) return Status::error("No se pudo dibujar el texto «" + runtime::printable_text(*unshown) + "» de la página");
  return Status::ok();
}

Status play_page_file(cairo_t* cr, const std::string& path) {
  Result<Page> page = read_metafile_file(path);
  if (!page) return page.status();
  if (Status drawn = draw_page(cr, *page); !drawn) return Status::error(drawn.message() + " " + path);
  return Status::ok();
}

}  // namespace runtime::report
