// The output-device dialog's memory: the last choices, kept for the next run in a small
// key file under the user's configuration folder ($XDG_CONFIG_HOME/voska/dispositivo.ini).
#pragma once

#include <string>

#include "runtime/core/status.h"
#include "runtime/window/device_choice.h"

namespace runtime::window::gtk {

// The settings file's full name.
std::string device_settings_path();

// The choices saved in `path`; the defaults of DeviceChoice for whatever is missing or
// unreadable (a damaged file is no reason to stop a run).
DeviceChoice load_device_settings(const std::string& path);

// Saves `choice` in `path`, creating its folder; replaces the file as a whole.
Status save_device_settings(const std::string& path, const DeviceChoice& choice);

}  // namespace runtime::window::gtk
