// libwmf's wmf2svg, the independent reader of the page metafiles: what it draws of each text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace voska_testing {

// One text of a page as wmf2svg draws it.
struct WmfText {
  // Where the text starts (after the reader's own alignment) and its baseline: in page units
  // when the page's size was given to read_wmf, otherwise in the SVG's pixels.
  double x = 0;
  double baseline = 0;
  // The family the reader mapped the metafile's face name to (Arial shows as Helvetica,
  // Courier New as Courier), the weight and the fill colour, as the SVG names them.
  std::string family;
  std::string weight;
  std::string fill;
  std::string text;  // UTF-8 (the metafile holds Windows-1252)
};

struct WmfPage {
  bool read = false;      // wmf2svg converted the file
  std::string messages;   // what wmf2svg said; empty when it had no warning
  std::vector<WmfText> texts;
  // Returns true iff some text of the page starts with `prefix`.
  bool has_text_starting(const std::string& prefix) const;
};

// Converts the metafile with wmf2svg and reads its texts back. With the page's size in page
// units (`page_width`, `page_height` above 0) the positions are in page units too.
WmfPage read_wmf(const std::filesystem::path& wmf, int page_width = 0, int page_height = 0);

}  // namespace voska_testing
