// Page: what one report page draws, in thousandths of an inch from the paper's top-left
// corner. The report engine composes pages, the metafile writer stores them, the metafile
// player reads them back and draws them. Plain values.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace runtime::pages {

// Page units: every position and size of a page is in thousandths of an inch.
inline constexpr int kUnitsPerInch = 1000;
// The printer's point, in which font sizes are given.
inline constexpr int kPointsPerInch = 72;

// A font as a page metafile holds it: the height is the character height in page units.
struct PageFont {
  std::string face;  // "Arial"
  int height = 111;  // 8 points
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  bool operator==(const PageFont&) const = default;
  auto operator<=>(const PageFont&) const = default;
};

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Box&) const = default;
};

// The clip of a text that is drawn whole: the whole coordinate range of a page metafile.
inline constexpr Box kUnclipped = {-32768, -32768, 32767, 32767};

enum class TextAnchor { kLeft, kCentre, kRight };

// A text drawn from its anchor point on its baseline and clipped to its box.
struct TextRun {
  PageFont font;
  uint32_t rgb = 0;  // 0x00BBGGRR
  TextAnchor anchor = TextAnchor::kLeft;
  int x = 0;
  int baseline = 0;
  Box clip = kUnclipped;
  std::string text;  // UTF-8
  bool operator==(const TextRun&) const = default;
};

struct LineRun {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  int thickness = 10;
  uint32_t rgb = 0;
  bool operator==(const LineRun&) const = default;
};

using PageItem = std::variant<TextRun, LineRun>;

struct Page {
  int width = 8500;
  int height = 11000;
  std::vector<PageItem> items;  // in drawing order
  bool operator==(const Page&) const = default;
};

}  // namespace runtime::pages
