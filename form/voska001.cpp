#include "form/voska001.h"

namespace form {
namespace resources {

// The layouts of voska001_report.json and voska001_progress_window.json, read by the build
// (layout_source.cpp) and made here field by field.
runtime::report::Layout built_report_layout();
runtime::window::WindowLayout built_progress_window_layout();

}  // namespace resources

runtime::Result<runtime::report::Layout> report_layout() { return resources::built_report_layout(); }

runtime::window::WindowLayout progress_window_layout() { return resources::built_progress_window_layout(); }

}  // namespace form
