/*
 * Draws the items of a page on a cairo context in the order they stand, so a later item covers an
 * earlier one. Text and line items each save and restore the context, which keeps one item's clip,
 * font and colour from reaching the next. Coordinates are passed on in page units; the caller's
 * transformation must bring them to the device.
 */
#include "runtime/report/player.h"

#include "runtime/report/cairo_fonts.h"
#include "runtime/report/metafile.h"

namespace runtime::report {
namespace {

void set_rgb(cairo_t* cr, uint32_t rgb) {
  // Red is in the lowest byte: 0x0000FF is pure red.
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0);
}

void draw_text(cairo_t* cr, const TextRun& run) {
  cairo_save(cr);
  cairo_rectangle(cr, run.clip.left, run.clip.top, run.clip.right - run.clip.left, run.clip.bottom - run.clip.top);
  cairo_clip(cr);
  select_page_font(cr, run.font);
  set_rgb(cr, run.rgb);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, run.text.c_str(), &extents);
  double x = run.x;
  // An advance of 300 with the anchor at 1000 starts the text at 700 when right-anchored, at 850
  // when centred.
  if (run.anchor == TextAnchor::kRight) x -= extents.x_advance;
  if (run.anchor == TextAnchor::kCentre) x -= extents.x_advance / 2;
  cairo_move_to(cr, x, run.baseline);
  cairo_show_text(cr, run.text.c_str());
  // Underline and strike-out as thin rules at the usual proportions of the font.
  const double rule = std::max(1.0, run.font.height / 16.0);
  if (run.font.underline) {
    // Y grows downwards. For a font height of 160 the underline starts 16 below the baseline and
    // is 10 thick; the strike-out starts 48 above it.
    cairo_rectangle(cr, x, run.baseline + run.font.height * 0.1, extents.x_advance, rule);
    cairo_fill(cr);
  }
  if (run.font.strikeout) {
    cairo_rectangle(cr, x, run.baseline - run.font.height * 0.3, extents.x_advance, rule);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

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

void draw_page(cairo_t* cr, const Page& page) {
  for (const PageItem& item : page.items) {
    if (const auto* text = std::get_if<TextRun>(&item)) draw_text(cr, *text);
    if (const auto* line = std::get_if<LineRun>(&item)) draw_line(cr, *line);
  }
}

Status play_page_file(cairo_t* cr, const std::string& path) {
  Result<Page> page = read_metafile_file(path);
  if (!page) return page.status();
  draw_page(cr, *page);
  return Status::ok();
}

}  // namespace runtime::report
