// LibreOffice headless (Debian's libreoffice-draw-nogui and libreoffice-calc-nogui), the viewer
// users open the page metafiles and the spreadsheet with: Draw's PDF and PNG of a page, and the
// sheet as Calc shows it.
//
// Each LibreOffice object has a profile of its own (HOME, user installation and temporary files
// in a private folder), so tests that convert at the same time never share LibreOffice's lock
// or settings, and nothing is left outside the folder.
// A conversion takes a second or more: keep such tests few.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace voska_testing {

struct Conversion {
  bool converted = false;
  std::filesystem::path file;  // the converted file
  std::string messages;        // what LibreOffice said, when it did not convert
};

class LibreOffice {
 public:
  // A LibreOffice whose profile and output live in `folder` (made when missing).
  explicit LibreOffice(const std::filesystem::path& folder);

  // The page metafile `wmf` as Draw exports it to PDF.
  Conversion page_to_pdf(const std::filesystem::path& wmf) const;
  // The page metafile `wmf` as Draw exports it to a PNG of `pixel_width` by `pixel_height`
  // pixels (Draw's whole page, which should have the same aspect).
  Conversion page_to_png(const std::filesystem::path& wmf, int pixel_width, int pixel_height) const;
  // The active sheet of `xlsx` as Calc shows its cells (in the C locale's separators): one
  // vector per row, empty text for an empty cell; nullopt when Calc could not read it, with
  // the reason in `messages`.
  std::optional<std::vector<std::vector<std::string>>> sheet_as_shown(const std::filesystem::path& xlsx,
                                                                      std::string* messages = nullptr) const;

 private:
  Conversion convert(const std::filesystem::path& input, const std::string& target,
                     const std::string& extension) const;

  std::filesystem::path home_;
  std::filesystem::path temporary_;
  std::filesystem::path out_;
};

// Where Draw puts an imported page metafile on its own page: scaled to fit within margins of
// 1 cm with its aspect kept, and centred. Maps page units (thousandths of an inch) to points
// of Draw's page.
struct DrawPlacement {
  double scale = 0;  // points per page unit
  double left = 0;   // points from the page's left edge to the picture's
  double top = 0;
  double x(double units) const { return left + scale * units; }
  double y(double units) const { return top + scale * units; }
};
DrawPlacement draw_placement(double page_width_points, double page_height_points, int picture_width,
                             int picture_height);

}  // namespace voska_testing
