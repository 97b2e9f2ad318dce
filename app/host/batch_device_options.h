// How a run without windows reads its device options (`voska print --batch`, and
// `voska print-all`): --dest names one of the destinations in any letter case, with or without
// accents, and is written as the destination's own name, so that the form takes it as that
// destination; an option whose value the destination would not use is refused, or warned
// about where the run goes on as the user meant. Nothing given is silently dropped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/core/status.h"
#include "runtime/window/device_choice.h"

namespace app::host {

// Which device options the command line gave (their values are in the DeviceChoice).
struct GivenDeviceOptions {
  bool file = false;
  bool genprint = false;
  bool copies = false;
};

struct BatchDevice {
  runtime::window::Destination destination = runtime::window::Destination::kPrinter;
  bool print = true;                  // the preview's answer
  std::vector<std::string> warnings;  // for stderr; the run goes on
};

// Reads `choice.destination` as --dest and checks the options given against it. `print` is the
// preview's answer given (--print or --no-print); without one the pages are printed, except for
// "MetaFile", whose user asked for page files, not paper. Refused, outcome kUsage: a --dest that names none of
// "Impresora", "Disco" and "MetaFile"; --file with "Impresora"; --genprint with "Impresora" or
// "MetaFile". Warned: --copies where no copy is printed ("Disco", whose file holds one copy;
// "MetaFile" without --print). The destination's own name is written into `choice`.
runtime::Result<BatchDevice> read_batch_device(runtime::window::DeviceChoice& choice, const GivenDeviceOptions& given,
                                               std::optional<bool> print);

// The refusal of a --dest that names no destination, listing `names`.
std::string unknown_destination_message(const std::string& given, const std::vector<std::string>& names);

}  // namespace app::host
