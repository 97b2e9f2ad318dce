// voska: the payroll loan form ("Formato de Libranza") and its tools.
#include <CLI/CLI.hpp>

#include <string>

#include "app/commands.h"

namespace {

// The command-line parser's messages in Spanish, for the errors a user meets; any other keeps
// the parser's own text after a Spanish lead.
std::string spanish_error(const CLI::Error& error) {
  const std::string text = error.what();
  const std::string required = " is required";
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    if (text.find("subcommand") != std::string::npos) return "falta la suborden: init, loans, schedule, print o demo.";
    if (text.size() > required.size() && text.ends_with(required)) {
      return "falta la opción obligatoria " + text.substr(0, text.size() - required.size()) + ".";
    }
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const size_t colon = text.find(':');
    return "argumentos que no se esperaban:" + (colon == std::string::npos ? " " + text : text.substr(colon + 1)) + ".";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr ||
      dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    return "valor no válido (" + text + ").";
  }
  return "orden no válida (" + text + ").";
}

// Spanish labels for CLI11's help layout.
void use_spanish_help(CLI::App& voska) {
  auto formatter = voska.get_formatter();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPCIONES");
  formatter->label("Options", "Opciones");
  formatter->label("SUBCOMMAND", "SUBORDEN");
  formatter->label("SUBCOMMANDS", "SUBÓRDENES");
  formatter->label("Subcommands", "Subórdenes");
  formatter->label("REQUIRED", "OBLIGATORIO");
  formatter->label("Positionals", "Argumentos");
  voska.option_defaults()->group("Opciones");
  voska.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  voska.failure_message([](const CLI::App*, const CLI::Error& error) {
    return "voska: " + spanish_error(error) + "\nEscriba voska --help para ver la ayuda.\n";
  });
}

// Options and subcommands land in CLI11's default groups "Options" and "Subcommands";
// show them in Spanish.
void use_spanish_groups(CLI::App& voska) {
  for (CLI::App* command : voska.get_subcommands([](CLI::App*) { return true; })) {
    if (command->get_group() == "Subcommands") command->group("Subórdenes");
    for (CLI::Option* option : command->get_options()) {
      if (option->get_group() == "Options") option->group("Opciones");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App voska("Formato de Libranza: cuadro de amortización de préstamos a empleados", "voska");
  use_spanish_help(voska);
  voska.require_subcommand(1);

  app::add_init_command(voska);
  app::add_loans_command(voska);
  app::add_schedule_command(voska);
  app::add_print_command(voska);
  app::add_demo_command(voska);

  use_spanish_groups(voska);

  try {
    voska.parse(argc, argv);
  } catch (const CLI::RuntimeError& stop) {
    return stop.get_exit_code();
  } catch (const CLI::ParseError& error) {
    int shown = voska.exit(error);
    return shown == 0 ? app::kExitCompleted : app::kExitUsage;
  }
  return app::kExitCompleted;
}
