// Font: the typeface, size, colour and style in which a report control prints its text.
//
// A plain value. Style follows the report resource's convention: the weight (100..900, 400
// regular, 700 bold) plus the bits kItalic, kUnderline and kStrikeout. Colour is a COLORREF
// (0x00BBGGRR) or kDefaultColour, which prints black.
#pragma once

#include <cstdint>
#include <string>

namespace runtime::pages {

struct Font {
  static constexpr int32_t kDefaultColour = -1;
  static constexpr int32_t kRegular = 400;
  static constexpr int32_t kBold = 700;
  static constexpr int32_t kItalic = 0x1000;
  static constexpr int32_t kUnderline = 0x2000;
  static constexpr int32_t kStrikeout = 0x4000;
  static constexpr int32_t kWeightMask = 0x0FFF;

  std::string typeface = "Arial";
  double size = 8;  // points
  int32_t colour = kDefaultColour;
  int32_t style = kRegular;

  // The weight part of the style; regular when the style gives none.
  int32_t weight() const {
    int32_t w = style & kWeightMask;
    return w == 0 ? kRegular : w;
  }
  bool italic() const { return (style & kItalic) != 0; }
  bool underline() const { return (style & kUnderline) != 0; }
  bool strikeout() const { return (style & kStrikeout) != 0; }
  // The colour to draw with: black for the default colour.
  uint32_t rgb() const { return colour == kDefaultColour ? 0u : static_cast<uint32_t>(colour) & 0xFFFFFFu; }

  bool operator==(const Font&) const = default;
};

}  // namespace runtime::pages
