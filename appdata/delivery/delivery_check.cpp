#include "appdata/delivery/delivery_check.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "appdata/delivery/destination_setting.h"
#include "runtime/files/system_error_text.h"
#include "runtime/files/target_kind.h"
#include "runtime/printer/printer.h"
#include "runtime/values/text.h"

namespace appdata::delivery {
namespace {

using runtime::Outcome;
using runtime::Status;
using runtime::window::Destination;
namespace fs = std::filesystem;

Status usage(std::string message) { return Status::error(Outcome::kUsage, std::move(message)); }

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " y " : ", ") + names[i];
  return text;
}

// The file's folder must be there and take new files; the file itself must not be a folder.
Status check_file_folder(const std::string& file) {
  const fs::path path(file);
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::error_code error;
  if (!fs::exists(folder, error)) return usage("La carpeta «" + folder.string() + "» de --file no existe.");
  if (!fs::is_directory(folder, error)) return usage("«" + folder.string() + "», en --file, no es una carpeta.");
  // A device or FIFO is written in place: its folder (/dev) takes no new file of the run's.
  if (runtime::files::target_kind(file) == runtime::files::TargetKind::kInPlace) return Status::ok();
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return usage("No se puede escribir en la carpeta «" + folder.string() + "» de --file: " +
                 runtime::files::system_error_text(errno) + ".");
  }
  if (fs::is_directory(path, error)) return usage("«" + file + "», en --file, es una carpeta, no un archivo.");
  return Status::ok();
}

// A printer named with --printer must be a CUPS queue or a file device.
Status check_named_printer(runtime::window::DeviceChoice& choice) {
  if (const runtime::printer::FileDevice* device = runtime::printer::file_device_in_any_case(choice.printer)) {
    choice.printer = device->name;
    return Status::ok();
  }
  const runtime::Result<std::vector<std::string>> queues = runtime::printer::queues();
  if (!queues) return queues.status().with_context("No se puede comprobar la impresora «" + choice.printer + "»: ");
  if (std::find(queues->begin(), queues->end(), choice.printer) != queues->end()) return Status::ok();
  std::vector<std::string> known = *queues;
  for (std::string& device : runtime::printer::file_device_names()) known.push_back(std::move(device));
  return usage("La impresora «" + choice.printer + "» no existe; las que hay son " + listed(known) + ".");
}

// What a refusal of a printer tells to do for a file instead: in the terms of the command line
// or of the dialog.
constexpr std::string_view kBatchHint = " Para un archivo PDF use --dest Disco --file ARCHIVO.";
constexpr std::string_view kDialogHint = " Para un archivo PDF elija el destino Disco.";

// Pages that go to a printer need a CUPS queue to go to.
Status check_printer_for_pages(const runtime::window::DeviceChoice& choice, std::string_view hint_text) {
  const std::string hint(hint_text);
  std::string device = choice.printer;
  if (device.empty()) {
    const runtime::Result<std::vector<std::string>> queues = runtime::printer::queues();
    if (!queues) return Status::error(queues.outcome(), "No se puede imprimir: " + queues.message() + "." + hint);
    if (queues->empty()) return usage("No hay ninguna impresora: CUPS no tiene colas." + hint);
    const std::optional<std::string> default_queue = runtime::printer::default_queue();
    if (!default_queue) {
      return usage("No hay impresora predeterminada: elija una con --printer (" + listed(*queues) + ")." + hint);
    }
    device = *default_queue;
  }
  if (runtime::printer::file_device(device) != nullptr) {
    return usage("El dispositivo " + device + " solo escribe archivos, no imprime." + hint);
  }
  return Status::ok();
}

}  // namespace

Status check_batch_delivery(runtime::window::DeviceChoice& choice, bool print) {
  const Destination destination = destination_of_setting(choice.destination);
  const bool disk = destination == Destination::kDisk;
  if (disk) {
    if (runtime::clip(choice.file).empty()) {
      return usage("El destino Disco escribe el formato en un archivo: indique su nombre con --file.");
    }
    const runtime::printer::FileDevice* device =
        runtime::printer::file_device_in_any_case(runtime::clip(choice.genprint));
    if (device == nullptr) {
      return usage("«" + choice.genprint + "», en --genprint, no es un dispositivo de archivo; los que hay son " +
                   runtime::printer::file_device_names_text("y") + ".");
    }
    choice.genprint = device->name;
  }
  if (destination != Destination::kPrinter && !runtime::clip(choice.file).empty()) {
    if (Status folder = check_file_folder(std::string(runtime::clip(choice.file))); !folder) return folder;
  }
  if (!choice.printer.empty()) {
    if (Status named = check_named_printer(choice); !named) return named;
  }
  // "Disco" prints through its file device; any other destination prints to the printer.
  if (print && !disk) return check_printer_for_pages(choice, kBatchHint);
  return Status::ok();
}

Status check_dialog_delivery(const runtime::window::DeviceChoice& choice) {
  const Destination destination = destination_of_setting(choice.destination);
  if (destination == Destination::kPrinter) {
    // Without queues the dialog names the current device, a file device: what is missing is
    // a queue, and the check says so.
    runtime::window::DeviceChoice asked = choice;
    if (runtime::printer::file_device(asked.printer) != nullptr) asked.printer.clear();
    return check_printer_for_pages(asked, kDialogHint);
  }
  if (!runtime::clip(choice.file).empty()) return check_file_folder(std::string(runtime::clip(choice.file)));
  return Status::ok();
}

}  // namespace appdata::delivery
