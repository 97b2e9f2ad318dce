// `voska print`: the whole run of the loan form for one loan.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/host/batch_device_options.h"
#include "app/command_line_text.h"
#include "app/commands.h"
#include "app/database_option.h"
#include "app/host/form_runner.h"
#include "app/host/loan_loader.h"
#include "app/output_clashes.h"
#include "app/value_names.h"
#include "appdata/delivery/delivery_check.h"
#include "runtime/core/run_clock.h"
#include "runtime/window/device_choice.h"
#include "appdata/delivery/output_device.h"
#include "runtime/core/interruption.h"
#include "runtime/files/same_file.h"
#include "runtime/files/system_error_text.h"

namespace app {
namespace {

struct PrintOptions {
  std::string db;
  std::string employee;
  std::string loan;
  std::string font;
  host::FormRunOptions run;
  bool quiet = false;
  // To know which were given: --print / --no-print, --file, --genprint, --copies.
  CLI::Option* print_answer = nullptr;
  CLI::Option* file = nullptr;
  CLI::Option* genprint = nullptr;
  CLI::Option* copies = nullptr;
};

// "Typeface,size,colour,style": size in points (default 8), colour a Windows colour value
// (default -1, the report's), style the weight plus 0x1000 italic (default 400).
std::optional<runtime::window::FontChoice> parse_font(const std::string& text, std::string& error) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  if (parts.empty() || parts[0].empty() || parts.size() > 4) {
    error = "La fuente debe escribirse \"Tipo,tamaño,color,estilo\": " + text;
    return std::nullopt;
  }
  runtime::window::FontChoice font{parts[0], 8, -1, 400};
  // A colour is -1 (the report's) or 0xBBGGRR; above 0xFFFFFF the form would print white.
  constexpr int32_t kLargestColour = 0xFFFFFF;
  // Each number whole ("8.5" or "8pt" is refused, not read as 8); colour and style may be hex.
  const auto read = [](const std::string& part, int base, int32_t& out) {
    if (part.empty()) return true;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(part.c_str(), &end, base);
    if (errno != 0 || end != part.c_str() + part.size() || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
  };
  if (!(parts.size() <= 1 || read(parts[1], 10, font.size)) || !(parts.size() <= 2 || read(parts[2], 0, font.color)) ||
      !(parts.size() <= 3 || read(parts[3], 0, font.style))) {
    error = "La fuente tiene un número que no se entiende: " + text;
    return std::nullopt;
  }
  if (font.color < -1 || font.color > kLargestColour) {
    error = "El color de la fuente debe ser -1 (el del formato) o de 0 a 0xFFFFFF (0xBBGGRR): " + text;
    return std::nullopt;
  }
  return font;
}

int run_print(PrintOptions& options) {
  if (const runtime::Status clock = runtime::check_source_date_epoch(); !clock) {
    std::cerr << clock.message() << "\n";
    return runtime::exit_code(runtime::Outcome::kUsage);
  }
  runtime::window::BatchAnswers& answers = options.run.answers;
  if (!options.font.empty()) {
    std::string error;
    answers.device.font = parse_font(options.font, error);
    if (!answers.device.font) {
      std::cerr << error << "\n";
      return runtime::exit_code(runtime::Outcome::kUsage);
    }
  }
  // --print and --no-print are two answers to one question.
  if (options.print_answer->count() > 1) {
    std::cerr << "--print y --no-print se excluyen: dé solo una de las dos, una vez.\n";
    return runtime::exit_code(runtime::Outcome::kUsage);
  }
  // The preview's pages go into a folder: one that cannot be one is refused before the run.
  if (const std::string& folder = answers.preview_dir; !folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
      std::cerr << "--preview-dir debe ser una carpeta: " << folder << "."
                << (error ? " " + runtime::files::system_error_text(error.value()) : std::string()) << "\n";
      return runtime::exit_code(runtime::Outcome::kUsage);
    }
  }
  const bool batch = host::runs_in_batch(options.run);
  if (batch) {
    // Without windows the options are the dialog's answers: --dest is read as a destination
    // and what it would not use is refused or warned about.
    const host::GivenDeviceOptions given{options.file->count() > 0, options.genprint->count() > 0,
                                   options.copies->count() > 0};
    const runtime::Result<host::BatchDevice> device = host::read_batch_device(
        answers.device, given, options.print_answer->count() > 0 ? std::optional<bool>(answers.print) : std::nullopt);
    if (!device) {
      std::cerr << device.message() << "\n";
      return runtime::exit_code(device.outcome());
    }
    for (const std::string& warning : device->warnings) std::cerr << warning << "\n";
    answers.print = device->print;
  }
  if (const auto refused = appdata::delivery::refuse_unfitting_choice(answers.device)) {
    std::cerr << *refused << "\n";
    return runtime::exit_code(runtime::Outcome::kUsage);
  }
  // Without windows nobody can be asked again: what the delivery needs is checked now, before
  // anything is computed.
  if (batch && !answers.cancel) {
    if (const runtime::Status checked = appdata::delivery::check_batch_delivery(answers.device, answers.print); !checked) {
      std::cerr << checked.message() << "\n";
      return runtime::exit_code(checked.outcome());
    }
  }
  // No output may be the database or another output of the run (app/output_clashes.h).
  if (!answers.cancel) {
    if (const runtime::Status clash = refuse_output_clashes(options.db, answers.device); !clash) {
      std::cerr << clash.message() << "\n";
      return runtime::exit_code(clash.outcome());
    }
  }
  // From here on a signal ends the run cleanly (runtime/core/interruption.h).
  runtime::catch_interruptions();
  appdata::RunSession session;
  const runtime::Outcome loaded = host::open_and_load_loan(session, options.db, options.employee, options.loan);
  if (runtime::failed(loaded) || runtime::interruption_signal() != 0) return host::finish_outcome(loaded);
  // A file chosen in the desktop's dialog is held to the same rule as --file.
  options.run.device_check = output_clash_check(options.db);
  const host::FormRun run = host::run_loan_form(session, options.run);
  if (!options.quiet && run.told_on_stderr) {
    // A form written to stdout (--file /dev/stdout, into a pipe) is all that goes there: the
    // lines that tell what was written go to stderr, not into the document.
    const std::string& file = answers.device.file;
    std::ostream& lines = !file.empty() && runtime::files::same_file(file, "/dev/stdout") ? std::cerr : std::cout;
    for (const std::string& line : run.outcome.written) lines << line << "\n";
  }
  return host::report_outcome(run);
}

}  // namespace

void add_print_command(CLI::App& voska) {
  auto options = std::make_shared<PrintOptions>();
  runtime::window::DeviceChoice& device = options->run.answers.device;
  device.destination = runtime::window::kPrinterDestination;
  CLI::App* command = voska.add_subcommand("print", "Imprime el Formato de Libranza de un préstamo");
  add_database_option(*command, options->db);
  command->add_option("--employee", options->employee, "Código del empleado")->required()->check(not_blank())->type_name(kEmployeeValue);
  command->add_option("--loan", options->loan, "Número del préstamo")->required()->check(not_blank())->type_name(kLoanValue);
  command->add_flag("--batch", options->run.batch, "Sin ventanas: las respuestas vienen de estas opciones");
  // Without windows one of the three, in any letter case (batch_device_options.h).
  command->add_option("--dest", device.destination, "Destino: Impresora, Disco o MetaFile")
      ->type_name(choice_name(runtime::window::device_destinations()))
      ->capture_default_str();
  command->add_option("--printer", device.printer, "Impresora que queda como actual")->type_name(kPrinterValue);
  options->genprint = command->add_option("--genprint", device.genprint, "Dispositivo del destino Disco: PDF, PDF/A (PDF/A-1b, para archivar) o PostScript; el archivo tiene una sola copia")
      ->type_name(choice_name(runtime::printer::file_device_names()))
      ->capture_default_str();
  options->file = command->add_option("--file", device.file, "Archivo de salida (Disco) o base de los nombres (MetaFile)")
      ->type_name(kFileValue);
  options->copies = command->add_option("--copies", device.copies, "Número de copias en la impresora, de 1 a 999 (un archivo tiene una sola)")
      ->check(whole_number_between(1, 999).description(""))
      ->type_name(kNumberValue)
      ->capture_default_str();
  command->add_flag("--landscape", device.landscape, "Hoja apaisada");
  command->add_option("--font", options->font, "Fuente para todo el formato: \"Tipo,tamaño,color,estilo\"")
      ->type_name("TIPO,TAMAÑO,COLOR,ESTILO");
  command->add_flag("--cancel", options->run.answers.cancel, "Cancela el diálogo de salida");
  options->print_answer =
      command->add_flag("--print,!--no-print", options->run.answers.print,
                        "Lo que responde la vista previa: imprimir o cerrar sin imprimir (por omisión imprime, "
                        "salvo con el destino MetaFile)");
  command->add_option("--preview-dir", options->run.answers.preview_dir,
                      "Escribe cada página de la vista previa como PNG en esta carpeta")
      ->type_name(kFolderValue);
  // For tests of a run held in its preview (a signal sent then): not in the help.
  command->add_option("--preview-wait", options->run.answers.preview_wait_seconds)->group("");
  command->add_option("--empresa", options->run.company, "Nombre de la empresa del encabezado")->type_name(kTextValue);
  command->add_option("--usuario", options->run.user, "Usuario del encabezado")->type_name(kTextValue);
  command->add_flag("--quiet", options->quiet, "Sin ventanas, no dice en stdout lo que escribió");
  command->callback([options] { throw CLI::RuntimeError(run_print(*options)); });
}

}  // namespace app
