/*
 * Turns the JSON text of a window resource into a WindowLayout, or into an error that says where
 * reading stopped. Syntax errors are detected without exceptions, while a missing or mistyped
 * field throws inside parse, which catches it and returns a fault. The first fault ends the
 * reading, so no partial layout is returned.
 */
#include "runtime/window/window_layout.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace runtime::window {
namespace {

using Json = nlohmann::json;

Status fault(const std::string& where, const std::string& what) {
  return Status::error("El recurso de ventana no es válido: " + where + ": " + what);
}

// The match is exact, so "Text" gives nullopt, which parse reports as a fault.
std::optional<ControlLayout::Kind> kind_named(const std::string& name) {
  if (name == "progress") return ControlLayout::kProgress;
  if (name == "text") return ControlLayout::kText;
  if (name == "button") return ControlLayout::kButton;
  return std::nullopt;
}

}  // namespace

Result<WindowLayout> WindowLayout::parse(std::string_view json) {
  const Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) return Status::error("El recurso de ventana no es un JSON válido");
  WindowLayout layout;
  std::string where = "la ventana";
  try {
    layout.title = root.at("title").get<std::string>();
    layout.width = root.at("width").get<int>();
    layout.height = root.at("height").get<int>();
    for (const Json& c : root.at("controls")) {
      ControlLayout control;
      // Read before the other fields so that their errors can name the control: number 3 gives "el
      // control 3".
      control.number = c.at("number").get<int>();
      where = "el control " + std::to_string(control.number);
      control.name = c.at("name").get<std::string>();
      const std::optional<ControlLayout::Kind> kind = kind_named(c.at("kind").get<std::string>());
      if (!kind) return fault(where, "la clase no es progress, text ni button");
      control.kind = *kind;
      control.x = c.at("x").get<int>();
      control.y = c.at("y").get<int>();
      control.width = c.at("width").get<int>();
      control.height = c.at("height").get<int>();
      // The defaults cover only absent keys; a present value of the wrong type, such as a number
      // for "text", still throws.
      control.text = c.value("text", std::string());
      control.centred = c.value("centred", false);
      layout.controls.push_back(std::move(control));
    }
  } catch (const Json::exception& e) {
    return fault(where, e.what());
  }
  return layout;
}

}  // namespace runtime::window
