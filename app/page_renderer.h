// The preview's page drawing: the report engine's page player handed to the window layer.
#pragma once

#include "runtime/window/page_painter.h"

namespace app {

// Draws and measures the report engine's page metafiles.
runtime::window::PageRenderer page_metafile_renderer();

}  // namespace app
