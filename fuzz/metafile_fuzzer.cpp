// The page-metafile reader and the player: any bytes are refused with a message or give a
// page; a page draws without the drawing context failing (the player shows every text by the
// rule for control characters), and writing it again gives a file that reads back the same.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/pages/metafile.h"
#include "runtime/pages/player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  runtime::Result<runtime::pages::Page> page = runtime::pages::read_metafile(bytes);
  if (!page) return 0;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 85, 110);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 0.01, 0.01);  // a tenth of an inch a pixel
  runtime::pages::FontFaces faces;
  const runtime::Status drawn = runtime::pages::draw_page(cr, *page, faces);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (!drawn || status != CAIRO_STATUS_SUCCESS) std::abort();

  // What the reader gives holds only 16-bit values, so it writes; once written by us, a page
  // reads back exactly.
  runtime::Result<std::string> written = runtime::pages::write_metafile(*page);
  if (!written) std::abort();
  runtime::Result<runtime::pages::Page> again = runtime::pages::read_metafile(*written);
  if (!again) std::abort();
  runtime::Result<std::string> rewritten = runtime::pages::write_metafile(*again);
  if (!rewritten) std::abort();
  runtime::Result<runtime::pages::Page> third = runtime::pages::read_metafile(*rewritten);
  if (!third || !(*third == *again)) std::abort();
  return 0;
}
