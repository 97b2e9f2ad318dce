// How the preview draws pages it does not understand: the report engine's player hands the
// window layer a painter (and the size of a page), so that this layer stays independent of
// the page format.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <utility>

#include "runtime/core/status.h"

namespace runtime::window {

// Draws the page stored in `page_file` into `cr`, the paper's top-left corner at the
// origin, at `scale` device units per inch of paper. Returns an error when the page cannot
// be read.
using PagePainter = std::function<Status(cairo_t* cr, const std::string& page_file, double scale)>;

struct PageSize {
  double width_inches = 8.5;
  double height_inches = 11.0;
};

// The paper size of the page stored in `page_file`.
using PageMeasure = std::function<Result<PageSize>(const std::string& page_file)>;

// Everything the preview needs of the pages: the painter, and the measure (none: every
// page is letter size, upright).
struct PageRenderer {
  PageRenderer() = default;
  PageRenderer(PagePainter painter, PageMeasure measurer = {})  // NOLINT: a painter is enough
      : paint(std::move(painter)), measure(std::move(measurer)) {}

  PagePainter paint;
  PageMeasure measure;

  // The size of `page_file`; letter when there is no measure or it fails.
  PageSize size_of(const std::string& page_file) const {
    if (measure) {
      Result<PageSize> size = measure(page_file);
      if (size.is_ok()) return *size;
    }
    return PageSize{};
  }
};

}  // namespace runtime::window
