// How the form reads its destination from the output settings (PVT:DESTINO), once, into the
// value the run compares.
#pragma once

#include <string_view>

#include "runtime/window/destination.h"

namespace appdata::delivery {

// "Disco" only in its own letter case and "MetaFile" in any, trailing blanks ignored, as the
// form compares them; any other text ("disco" among them) prints to the printer. The asymmetry
// is the form's own: a command line names the destinations more freely
// (runtime::window::destination_named) and writes the name itself here.
runtime::window::Destination destination_of_setting(std::string_view setting);

}  // namespace appdata::delivery
