/*
 * Loads a PNG through cairo into a packed array of 32-bit pixels, then counts or compares pixels
 * in it. All cairo work happens in read, which releases its surfaces before returning, so the
 * counting methods need only the array and its dimensions.
 */
#include "testing/png_reader.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace voska_testing {

std::optional<PngImage> PngImage::read(const std::filesystem::path& png) {
  cairo_surface_t* loaded = cairo_image_surface_create_from_png(png.c_str());
  // Cairo returns a surface object even on failure, so the status tells the outcome and the failed
  // surface is destroyed too.
  if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(loaded);
    return std::nullopt;
  }
  PngImage image;
  image.width_ = cairo_image_surface_get_width(loaded);
  image.height_ = cairo_image_surface_get_height(loaded);
  // One pixel layout whatever the file held: 32-bit ARGB, painted over transparency.
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width_, image.height_);
  cairo_t* cr = cairo_create(argb);
  cairo_set_source_surface(cr, loaded, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(loaded);
  // Pending drawing must reach the surface's memory before that memory is read directly.
  cairo_surface_flush(argb);
  const unsigned char* data = cairo_image_surface_get_data(argb);
  const int stride = cairo_image_surface_get_stride(argb);
  image.pixels_.resize(static_cast<size_t>(image.width_) * static_cast<size_t>(image.height_));
  for (int y = 0; y < image.height_; ++y) {
    // Rows are copied one by one because cairo's stride may be longer than the row's pixels.
    std::memcpy(&image.pixels_[static_cast<size_t>(y) * static_cast<size_t>(image.width_)], data + static_cast<ptrdiff_t>(y) * stride,
                static_cast<size_t>(image.width_) * sizeof(uint32_t));
  }
  cairo_surface_destroy(argb);
  return image;
}

int PngImage::dark_pixels(int x0, int x1, int y0, int y1) const {
  // Clipping keeps the index in range; a rectangle wholly outside the image becomes empty and
  // counts 0.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_);
  y1 = std::min(y1, height_);
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Premultiplied: an opaque dark pixel has a high alpha and low colours.
      const uint32_t p = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
      // 0xFF202020 counts as ink (alpha 255, colours 32); 0x00000000 does not, its alpha being 0.
      const unsigned alpha = p >> 24, red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
      count += alpha >= 128 && red < 128 && green < 128 && blue < 128 ? 1 : 0;
    }
  }
  return count;
}

int PngImage::pixels_unlike(const PngImage& other, int tolerance) const {
  if (width_ != other.width_ || height_ != other.height_) return width_ * height_;
  int count = 0;
  for (size_t i = 0; i < pixels_.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((pixels_[i] >> shift) & 0xFF);
      const int b = static_cast<int>((other.pixels_[i] >> shift) & 0xFF);
      // With a tolerance of 10, 100 against 110 is alike and 100 against 111 is not; the break
      // counts a pixel once however many channels differ.
      if (a - b > tolerance || b - a > tolerance) {
        ++count;
        break;
      }
    }
  }
  return count;
}

}  // namespace voska_testing
