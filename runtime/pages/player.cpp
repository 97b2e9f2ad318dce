#include "runtime/pages/player.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/pages/cairo_fonts.h"
#include "runtime/pages/glyph_cache.h"
#include "runtime/pages/metafile.h"
#include "runtime/values/printable.h"

namespace runtime::pages {
namespace {

void set_rgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0);
}

// Whether the surface records what is drawn (PDF, PostScript, SVG) rather than painting
// pixels at once.
bool records_operations(cairo_surface_t* surface) {
  switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_RECORDING: return true;
    default: return false;
  }
}

// Draws the texts of one page. On a surface that records operations, consecutive texts of
// one font and colour become one run of glyphs that cairo shows in one operation (a PDF page
// of a thousand texts is then a few operations, not a thousand); a text that needs its clip,
// or an underline or strike-out, is shown on its own after the run before it. On a surface of
// pixels each text is shown on its own, as a run would blend the edges of touching glyphs
// otherwise. The order of drawing is the order of the page.
class TextPainter {
 public:
  TextPainter(cairo_t* cr, FontFaces& faces)
      : cr_(cr), faces_(faces), join_texts_(records_operations(cairo_get_target(cr))) {}

  // Draws `run` (or keeps it for the run it belongs to); false when cairo cannot make glyphs
  // of its text.
  bool draw(const TextRun& run) {
    // A control character would put the context in an error state and blank the rest of the
    // page: a page file from elsewhere shows its texts by the rule the report engine follows.
    const std::string text = runtime::printable_text(run.text);
    if (!font_ || !(*font_ == run.font)) {
      flush();
      select_page_font(cr_, run.font, faces_);
      cairo_font_extents(cr_, &font_extents_);
      font_ = run.font;
      glyphs_of_font_ = &glyph_cache(cairo_get_scaled_font(cr_));
    }
    if (!rgb_ || *rgb_ != run.rgb) {
      flush();
      set_rgb(cr_, run.rgb);
      rgb_ = run.rgb;
    }
    const Mark start = mark();
    bool made = false;
    const double advance = glyphs_of_font_->append(text, glyphs_, clusters_, made);
    if (!made) {
      cut_to(start);
      return false;
    }
    double x = run.x;
    if (run.anchor == TextAnchor::kRight) x -= advance;
    if (run.anchor == TextAnchor::kCentre) x -= advance / 2;
    for (size_t i = start.glyphs; i < glyphs_.size(); ++i) {
      glyphs_[i].x += x;
      glyphs_[i].y += run.baseline;
    }
    text_ += text;
    // Half a unit of slack: boxes and baselines are rounded to whole units.
    const double slack = 0.5;
    const bool fits = x >= run.clip.left - slack && x + advance <= run.clip.right + slack &&
                      run.baseline - font_extents_.ascent >= run.clip.top - slack &&
                      run.baseline + font_extents_.descent <= run.clip.bottom + slack;
    if (fits && !run.font.underline && !run.font.strikeout) {
      if (!join_texts_) flush();
      return true;
    }

    show({0, 0, 0}, start);
    if (!fits) {
      cairo_save(cr_);
      cairo_rectangle(cr_, run.clip.left, run.clip.top, run.clip.right - run.clip.left, run.clip.bottom - run.clip.top);
      cairo_clip(cr_);
    }
    show(start, mark());
    cut_to({0, 0, 0});
    // Underline and strike-out as thin rules at the usual proportions of the font.
    const double rule = std::max(1.0, run.font.height / 16.0);
    if (run.font.underline) {
      cairo_rectangle(cr_, x, run.baseline + run.font.height * 0.1, advance, rule);
      cairo_fill(cr_);
    }
    if (run.font.strikeout) {
      cairo_rectangle(cr_, x, run.baseline - run.font.height * 0.3, advance, rule);
      cairo_fill(cr_);
    }
    if (!fits) cairo_restore(cr_);  // restores the font and colour of before the clip too
    return true;
  }

  // Shows the run kept so far.
  void flush() {
    show({0, 0, 0}, mark());
    cut_to({0, 0, 0});
  }

 private:
  // A place in the run: counts of glyphs, clusters and bytes of text.
  struct Mark {
    size_t glyphs;
    size_t clusters;
    size_t bytes;
  };
  Mark mark() const { return {glyphs_.size(), clusters_.size(), text_.size()}; }
  void cut_to(const Mark& m) {
    glyphs_.resize(m.glyphs);
    clusters_.resize(m.clusters);
    text_.resize(m.bytes);
  }
  // Shows the glyphs from `from` to `to`; the clusters keep the text itself in PDF output, so
  // readers can extract it.
  void show(const Mark& from, const Mark& to) {
    if (to.glyphs == from.glyphs) return;
    if (join_texts_) {
      show_now(from, to);
      return;
    }
    // On pixels, one text at a time in the process, and a long text in parts: cairo keeps the
    // glyph images of every font in one table of pixman's, which lets go of images only when
    // no thread is between showing and done, and whose lookups never end once it is full
    // (docs/decisions.md). One at a time, with fewer new glyphs than half the table, it is
    // never full.
    static std::mutex showing_on_pixels;
    std::lock_guard lock(showing_on_pixels);
    constexpr size_t kMostGlyphs = 4096;
    Mark part = from;
    while (part.glyphs < to.glyphs) {
      const size_t count = std::min(kMostGlyphs, to.glyphs - part.glyphs);
      Mark end = part;
      // One glyph per cluster (glyph_cache.h).
      for (size_t i = 0; i < count; ++i) end.bytes += static_cast<size_t>(clusters_[end.clusters++].num_bytes);
      end.glyphs += count;
      show_now(part, end);
      part = end;
    }
  }
  void show_now(const Mark& from, const Mark& to) {
    cairo_show_text_glyphs(cr_, text_.data() + from.bytes, static_cast<int>(to.bytes - from.bytes),
                           glyphs_.data() + from.glyphs, static_cast<int>(to.glyphs - from.glyphs),
                           clusters_.data() + from.clusters, static_cast<int>(to.clusters - from.clusters),
                           cairo_text_cluster_flags_t{});
  }
  GlyphCache& glyph_cache(cairo_scaled_font_t* font) {
    auto found = caches_.find(font);
    if (found == caches_.end()) found = caches_.emplace(font, std::make_unique<GlyphCache>(font)).first;
    return *found->second;
  }

  cairo_t* cr_;
  FontFaces& faces_;
  const bool join_texts_;
  std::optional<PageFont> font_;
  std::optional<uint32_t> rgb_;
  cairo_font_extents_t font_extents_{};
  GlyphCache* glyphs_of_font_ = nullptr;
  std::map<cairo_scaled_font_t*, std::unique_ptr<GlyphCache>> caches_;  // each keeps its font alive
  std::vector<cairo_glyph_t> glyphs_;  // the run: its glyphs, one cluster per character, its text
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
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

Status draw_page(cairo_t* cr, const Page& page, FontFaces& faces) {
  cairo_save(cr);
  TextPainter painter(cr, faces);
  std::optional<std::string> unshown;  // the first text cairo could not make glyphs of
  for (const PageItem& item : page.items) {
    if (const auto* text = std::get_if<TextRun>(&item)) {
      if (!painter.draw(*text) && !unshown) unshown = text->text;
    }
    if (const auto* line = std::get_if<LineRun>(&item)) {
      painter.flush();
      draw_line(cr, *line);  // keeps the state
    }
  }
  painter.flush();
  cairo_restore(cr);
  // A context in an error state draws nothing more, silently: that page would be blank.
  if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS) {
    return Status::error(std::string("No se pudo dibujar la página: ") + cairo_status_to_string(status));
  }
  if (unshown) return Status::error("No se pudo dibujar el texto «" + runtime::printable_text(*unshown) + "» de la página");
  return Status::ok();
}

Status play_page_file(cairo_t* cr, const std::string& path, FontFaces& faces) {
  Result<Page> page = read_metafile_file(path);
  if (!page) return page.status();
  if (Status drawn = draw_page(cr, *page, faces); !drawn) return Status::error(drawn.message() + " " + path);
  return Status::ok();
}

}  // namespace runtime::pages
