// PNG images read back with cairo, for tests that look at the pixels a viewer drew.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace voska_testing {

class PngImage {
 public:
  // The image in the file; nullopt when it is no PNG cairo can read.
  static std::optional<PngImage> read(const std::filesystem::path& png);

  int width() const { return width_; }
  int height() const { return height_; }
  // The count of ink pixels (opaque and darker than mid-grey in every channel) in the columns
  // [x0, x1) and rows [y0, y1), the part outside the image left out.
  int dark_pixels(int x0, int x1, int y0, int y1) const;
  // The count of pixels where a channel of this image and of `other` differ by more than
  // `tolerance` (of 255); every pixel when the sizes differ.
  int pixels_unlike(const PngImage& other, int tolerance) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;  // premultiplied ARGB, row by row
};

}  // namespace voska_testing
