// Layout: the design of a report as data, and its reader from the JSON report resource.
//
// All positions and sizes are in thousandths of an inch. A control's position is relative to
// the top-left corner of its band; the page header and footer stand at fixed places on the
// page, and the detail bands flow down the detail area. A Layout is a plain value; reading it
// checks only its form (fields present, types right). Report::create checks what needs the
// bindings and the fonts: control numbers, boxes inside bands, pictures and variables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/pages/font.h"

namespace runtime::report {

enum class ControlKind { kText, kVariable, kLine };
enum class Alignment { kLeft, kCentre, kRight };

// The variable name of the built-in page number ("?PAGECOUNT" shows it).
inline constexpr std::string_view kPageCountVariable = "PAGECOUNT";

struct Control {
  std::optional<int> number;  // none for captions the program never addresses
  std::string name;           // "?MSP:VALOR"
  ControlKind kind = ControlKind::kText;
  std::string text;      // kText: the caption
  std::string variable;  // kVariable: the bound variable, "MSP:VALOR"
  std::string picture;   // kVariable: the display picture; may be empty
  int x = 0;
  int y = 0;
  std::optional<int> width;   // none: automatic; for a line, its length
  std::optional<int> height;  // none: automatic; for a line, its thickness (none: default)
  Alignment alignment = Alignment::kLeft;
  int inset = 0;  // distance kept from the aligned edge (right or left)
  std::optional<pages::Font> font;

  bool operator==(const Control&) const = default;
};

struct Band {
  std::string name;
  std::optional<int> number;  // detail bands are printed by number
  int height = 0;
  std::optional<pages::Font> font;  // the font of the band's controls that have none of their own
  std::vector<Control> controls;

  bool operator==(const Band&) const = default;
};

// A page section with a fixed place: the page header or footer.
struct PageSection {
  int x = 0;
  int y = 0;
  int width = 0;
  Band band;

  bool operator==(const PageSection&) const = default;
};

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Area&) const = default;
};

struct Paper {
  int kind = 0;  // the paper kind code of the resource (256: user-defined size)
  int width = 0;
  int height = 0;

  bool operator==(const Paper&) const = default;
};

struct Layout {
  std::string name;
  Paper paper;
  pages::Font font;  // the report's default font
  Area detail;
  PageSection header;
  PageSection footer;
  std::vector<Band> bands;  // detail bands in the order they stand in the layout

  // Reads a layout from the JSON text of a report resource. A missing or mistyped field
  // gives an error naming it.
  static Result<Layout> parse(std::string_view json);

  bool operator==(const Layout&) const = default;
};

}  // namespace runtime::report
