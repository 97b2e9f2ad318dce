// O_GETDEV: the output-device dialog of the output module.
//
// Asks the session's window backend for the user's choice and fills the session's output
// settings PVT; on cancel PVT.PROCESO is left all blanks. On accept it also makes the chosen
// printer the session's and sets PVT.SAVPRINTER to it, so that the restore at the end of a
// full run puts back the printer that was set.
#pragma once

#include <optional>
#include <string>

#include "runtime/window/device_choice.h"

namespace appdata {
class RunSession;
}

namespace appdata::delivery {

void O_GETDEV(RunSession& session);

// Returns the message for a choice whose values do not fit the output settings (a file name
// over 60 characters, a device over 30, a typeface over 20, a font size outside 4..72 points),
// or nullopt when it fits. Such
// values are refused, never cut, so that nothing is written under a name the user did not give.
std::optional<std::string> refuse_unfitting_choice(const runtime::window::DeviceChoice& choice);

}  // namespace appdata::delivery
