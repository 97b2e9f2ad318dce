// The loan form's process code: PVT:PROCESO before the device dialog, and the name of the
// spreadsheet the run exports ("TRMB.xlsx").
#pragma once

#include <string_view>

namespace loanform {

inline constexpr std::string_view kProcessCode = "TRMB";

}  // namespace loanform
