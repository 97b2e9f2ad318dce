// The layout of a window as the layout resource holds it: size and control positions in
// dialog units. Plain values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"

namespace runtime::window {

// Dialog units: a quarter of the window font's average character width across, an eighth
// of its height down.
struct ControlLayout {
  enum Kind { kProgress, kText, kButton };
  int number = 0;
  std::string name;  // "?PROGRESS:THERMOMETER"
  Kind kind = kText;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::string text;  // the first text of a text or a button
  bool centred = false;
  bool operator==(const ControlLayout&) const = default;
};

struct WindowLayout {
  std::string title;
  int width = 0;
  int height = 0;
  std::vector<ControlLayout> controls;

  // Reads a window resource: {"title", "width", "height", "controls": [{"number", "name",
  // "kind" ("progress", "text" or "button"), "x", "y", "width", "height", "text"?, "centred"?}]}.
  // An error names the fault.
  static Result<WindowLayout> parse(std::string_view json);
  bool operator==(const WindowLayout&) const = default;

  // The control named `name`, or nullptr.
  const ControlLayout* find(std::string_view name) const {
    for (const ControlLayout& c : controls) {
      if (c.name == name) return &c;
    }
    return nullptr;
  }
};

}  // namespace runtime::window
