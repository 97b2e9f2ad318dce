// The check, before a batch run computes anything, that the delivery its answers ask for can
// happen: a run without windows has nobody to ask again, so what can be known early is
// refused early, before the schedule is built or the spreadsheet written. The desktop's dialog
// makes the same checks when its choice is accepted.
#pragma once

#include "runtime/core/status.h"
#include "runtime/window/device_choice.h"

namespace appdata::delivery {

// Checks `choice` as the batch device dialog will answer it, with `print` the preview's
// answer. Refused, with a Spanish message: "Disco" without a file; a --genprint that is not a
// file device; a --printer that is neither a CUPS queue nor a file device; the folder of the
// file missing, not a folder or not writable, or the file a folder; pages to print with no
// printer to print them on (no CUPS queue, or a file device). Outcome kUsage, or kUnreachable
// when CUPS had to be asked and cannot be reached. A file device named in another letter case
// ("pdf") is written as the device's own name into `choice`.
runtime::Status check_batch_delivery(runtime::window::DeviceChoice& choice, bool print);

// Checks `choice` as the desktop's device dialog gives it, when the user accepts it, with the
// messages of check_batch_delivery: "Impresora" with no CUPS queue to print on (the hint names
// the destination "Disco" instead of the options), or a file whose folder is missing, not a
// folder or not writable, or which is a folder.
runtime::Status check_dialog_delivery(const runtime::window::DeviceChoice& choice);

}  // namespace appdata::delivery
