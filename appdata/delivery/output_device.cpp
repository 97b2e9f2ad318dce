#include "appdata/delivery/output_device.h"

#include "appdata/delivery/delivery_check.h"
#include "appdata/run_session.h"
#include "runtime/printer/printer.h"
#include "runtime/values/text.h"
#include "runtime/window/window_system.h"

namespace appdata::delivery {
namespace {

// Trailing blanks are not counted: every use of the settings drops them, so cutting them
// loses nothing ("MetaFile  " is the destination "MetaFile").
std::optional<std::string> too_long(std::string_view what, std::string_view value, size_t limit) {
  if (runtime::char_count(runtime::clip(value)) <= limit) return std::nullopt;
  return "El " + std::string(what) + " \"" + std::string(value) + "\" tiene más de " + std::to_string(limit) +
         " caracteres.";
}

}  // namespace

std::optional<std::string> refuse_unfitting_choice(const runtime::window::DeviceChoice& choice) {
  if (auto m = too_long("nombre de archivo", choice.file, decltype(OutputSettings::TMPFILE)::kCapacity)) return m;
  if (auto m = too_long("dispositivo", choice.genprint, decltype(OutputSettings::GENPRINT)::kCapacity)) return m;
  if (auto m = too_long("dispositivo", choice.printer, decltype(OutputSettings::SAVPRINTER)::kCapacity)) return m;
  if (choice.font) {
    if (auto m = too_long("tipo de letra", choice.font->typeface, decltype(OutputSettings::TYPEFACE)::kCapacity)) return m;
    if (choice.font->size < runtime::window::FontChoice::kSmallestSize || choice.font->size > runtime::window::FontChoice::kLargestSize) {
      return "El tamaño de la fuente debe estar entre " + std::to_string(runtime::window::FontChoice::kSmallestSize) + " y " +
             std::to_string(runtime::window::FontChoice::kLargestSize) + " puntos: " + std::to_string(choice.font->size) + ".";
    }
  }
  if (auto m = too_long("destino", choice.destination, decltype(OutputSettings::DESTINO)::kCapacity)) return m;
  return std::nullopt;
}

void O_GETDEV(RunSession& session) {
  runtime::window::WindowSystem& windows = session.windows();
  runtime::printer::PrinterSettings& printer = session.printer;
  OutputSettings& PVT = session.PVT;
  runtime::window::DeviceDialogRequest request;
  // The printers are the CUPS queues (none when CUPS cannot be reached); the file devices are
  // offered for "Disco" only, where they can print. Answers given beforehand need no printers:
  // a batch run asks CUPS for nothing unless it prints to a queue.
  if (windows.shows_device_dialog()) {
    if (runtime::Result<std::vector<std::string>> queues = runtime::printer::queues()) request.printers = *queues;
    request.current_printer = printer.device_name();
    // The dialog refuses what the run would refuse or fail on, while its user can still choose.
    request.refusal = [&session](const runtime::window::DeviceChoice& chosen) -> std::optional<std::string> {
      if (auto unfitting = refuse_unfitting_choice(chosen)) return unfitting;
      if (const runtime::Status checked = check_dialog_delivery(chosen); !checked) return checked.message();
      if (session.device_check) {
        if (const runtime::Status checked = session.device_check(chosen); !checked) return checked.message();
      }
      return std::nullopt;
    };
  }
  const std::optional<runtime::window::DeviceChoice> choice = windows.device_dialog(request);
  if (!choice) {
    PVT.PROCESO.clear();
    return;
  }
  if (const auto refused = refuse_unfitting_choice(*choice)) {
    windows.message_box(*refused);
    PVT.PROCESO.clear();
    return;
  }
  if (!choice->printer.empty()) printer.set_device_name(choice->printer);
  PVT.SAVPRINTER = printer.device_setting();  // blank: the default destination
  PVT.DESTINO = choice->destination;
  PVT.GENPRINT = choice->genprint;
  PVT.TMPFILE = choice->file;
  PVT.NCOPIAS = choice->copies;
  PVT.LANDSCAPE = choice->landscape ? 1 : 0;
  PVT.SLCFONT = choice->font ? 1 : 0;
  PVT.TYPEFACE.clear();
  PVT.FONTSIZE = PVT.FONTCOLOR = PVT.FONTSTYLE = 0;
  if (choice->font) {
    PVT.TYPEFACE = choice->font->typeface;
    PVT.FONTSIZE = choice->font->size;
    PVT.FONTCOLOR = choice->font->color;
    PVT.FONTSTYLE = choice->font->style;
  }
}

}  // namespace appdata::delivery
