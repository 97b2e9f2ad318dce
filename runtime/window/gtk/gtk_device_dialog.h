// The output-device dialog on the desktop.
#pragma once

#include <optional>
#include <string>

#include "runtime/window/device_choice.h"

namespace runtime::window::gtk {

// Asks for the destination, printer, file device, file, copies, orientation and font,
// starting from the choices saved in `settings_path` (the current printer is selected).
// "Aceptar" answers the choice and saves it there, unless the request's refusal refuses it
// (its message is shown in "aviso" and the dialog stays); "Cancelar" or closing the dialog
// answers nullopt. The window is named "voska-device-dialog"; its controls "destino", "impresora",
// "formato", "archivo", "examinar", "copias", "horizontal", "cambiar-fuente", "fuente",
// "color", "aviso", "aceptar" and "cancelar".
std::optional<DeviceChoice> run_device_dialog(const DeviceDialogRequest& request,
                                              const std::string& settings_path);

}  // namespace runtime::window::gtk
