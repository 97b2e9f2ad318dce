/*
 * Turns the --dest text and the flags for the other options into a BatchDevice, or into a usage
 * error the operator can read. The name is resolved first, because the checks that follow depend
 * on which destination it gives; a switch then refuses the options that destination cannot use and
 * collects warnings for those it can ignore. The caller's DeviceChoice is rewritten before the
 * switch, so it holds the resolved name even when a check then refuses the run.
 */
#include "app/host/batch_device_options.h"

namespace app::host {
namespace {

using runtime::Outcome;
using runtime::Status;
using runtime::window::Destination;

// Three names give "A, B y C" and two give "A y B"; i == 0 is tested first, so a single name
// stands alone without " y ".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " y " : ", ") + names[i];
  return text;
}

}  // namespace

std::string unknown_destination_message(const std::string& given, const std::vector<std::string>& names) {
  return "«" + given + "», en --dest, no es un destino; los que hay son " + listed(names) + ".";
}

runtime::Result<BatchDevice> read_batch_device(runtime::window::DeviceChoice& choice, const GivenDeviceOptions& given,
                                               std::optional<bool> print) {
  const std::optional<Destination> named = runtime::window::destination_named(choice.destination);
  if (!named) {
    return Status::error(Outcome::kUsage,
                         unknown_destination_message(choice.destination, runtime::window::device_destinations()));
  }
  choice.destination = std::string(runtime::window::destination_name(*named));
  BatchDevice device{*named, print.value_or(*named != Destination::kMetaFile), {}};
  switch (*named) {
    case Destination::kPrinter:
      if (given.file) {
        return Status::error(Outcome::kUsage,
                             "El destino Impresora no escribe ningún archivo: quite --file, o use --dest Disco para un "
                             "PDF o PostScript, o --dest MetaFile para las páginas WMF.");
      }
      if (given.genprint) {
        return Status::error(Outcome::kUsage,
                             "--genprint elige el dispositivo de archivo del destino Disco; el destino Impresora no lo "
                             "usa: quítelo, o elija la impresora con --printer.");
      }
      break;
    case Destination::kDisk:
      // Does not look at device.print: --copies with --print still warns here.
      if (given.copies) {
        device.warnings.emplace_back("Aviso: --copies no cuenta para el destino Disco: el archivo tiene una sola copia.");
      }
      break;
    case Destination::kMetaFile:
      if (given.genprint) {
        return Status::error(Outcome::kUsage,
                             "--genprint elige el dispositivo de archivo del destino Disco; el destino MetaFile escribe "
                             "páginas WMF y no lo usa: quítelo.");
      }
      // Tests the resolved answer: with neither --print nor --no-print it is false for MetaFile,
      // so --copies warns.
      if (given.copies && !device.print) {
        device.warnings.emplace_back(
            "Aviso: --copies no cuenta: el destino MetaFile sin --print no imprime ninguna copia.");
      }
      break;
  }
  return device;
}

}  // namespace app::host
