/*
 * Supplies the layouts of the printed report and of the progress window. The report's comes from a
 * function generated at build time, while the window's is parsed from embedded JSON text on each
 * call.
 */
#include "output/voska001.h"

#include <nlohmann/json.hpp>

#include <cassert>

#include "output/voska001_progress_window_json.h"

namespace output {
namespace resources {

// The layout of voska001_report.json, read by the build (report_layout_source.cpp) and made here
// field by field.
runtime::report::Layout built_report_layout();

}  // namespace resources

// built_report_layout returns a plain Layout, so the Result made here holds a layout whenever the
// call returns.
runtime::Result<runtime::report::Layout> report_layout() { return resources::built_report_layout(); }

runtime::window::WindowLayout progress_window_layout() {
  using runtime::window::ControlLayout;
  // Malformed text makes parse throw, and a missing key makes at() throw; neither is caught here,
  // so the exception reaches the caller.
  const nlohmann::json j = nlohmann::json::parse(resources::kProgressWindow);
  runtime::window::WindowLayout layout;
  layout.title = j.at("title").get<std::string>();
  layout.width = j.at("width").get<int>();
  layout.height = j.at("height").get<int>();
  for (const nlohmann::json& c : j.at("controls")) {
    ControlLayout control;
    control.number = c.at("number").get<int>();
    control.name = c.at("name").get<std::string>();
    const std::string kind = c.at("kind").get<std::string>();
    // With NDEBUG defined this check disappears, and a kind other than the three becomes kText
    // through the last branch below.
    assert(kind == "progress" || kind == "text" || kind == "button");
    control.kind = kind == "progress" ? ControlLayout::kProgress
                   : kind == "button" ? ControlLayout::kButton
                                      : ControlLayout::kText;
    control.x = c.at("x").get<int>();
    control.y = c.at("y").get<int>();
    control.width = c.at("width").get<int>();
    control.height = c.at("height").get<int>();
    // These two keys are optional: a control without them gets an empty text and is not centred.
    control.text = c.value("text", std::string());
    control.centred = c.value("centred", false);
    layout.controls.push_back(std::move(control));
  }
  return layout;
}

}  // namespace output
