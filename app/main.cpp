// voska: the payroll loan form ("Formato de Libranza") and its tools.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line_text.h"
#include "app/commands.h"
#include "app/documentation_flags.h"
#include "runtime/core/stderr_capture.h"
#include "runtime/core/stop.h"

namespace {

// CLI11's help, without the parser's default marks in option names: "--print,--no-print",
// not "--print,--no-print{false}".
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* option, bool is_positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, is_positional);
    for (size_t open = name.find('{'); open != std::string::npos; open = name.find('{', open)) {
      const size_t close = name.find('}', open);
      if (close == std::string::npos) break;
      name.erase(open, close - open + 1);
    }
    return name;
  }
};

// Spanish labels for CLI11's help layout.
void use_spanish_help(CLI::App& voska) {
  voska.formatter(std::make_shared<HelpFormatter>());
  auto formatter = voska.get_formatter();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPCIONES");
  formatter->label("Options", "Opciones");
  formatter->label("SUBCOMMAND", "SUBORDEN");
  formatter->label("SUBCOMMANDS", "SUBÓRDENES");
  formatter->label("Subcommands", "Subórdenes");
  formatter->label("REQUIRED", "OBLIGATORIO");
  formatter->label("Positionals", "Argumentos");
  formatter->label("Excludes", "No va con");
  voska.option_defaults()->group("Opciones");
  voska.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  voska.failure_message([&voska](const CLI::App*, const CLI::Error& error) {
    const std::optional<std::string> unplaced =
        dynamic_cast<const CLI::ParseError*>(&error) != nullptr ? app::unplaced_arguments(voska) : std::nullopt;
    return "voska: " + (unplaced ? *unplaced : app::spanish_error(error, app::subcommand_names(voska))) +
           "\nEscriba voska --help para ver la ayuda.\n";
  });
}

// Options and subcommands land in CLI11's default groups "Options" and "Subcommands";
// show them in Spanish. A subcommand's help points to the exit-code table instead of
// repeating it.
void use_spanish_groups(CLI::App& voska) {
  for (CLI::App* command : voska.get_subcommands([](CLI::App*) { return true; })) {
    command->footer("Los códigos de salida: voska --help.");
    if (command->get_group() == "Subcommands") command->group("Subórdenes");
    for (CLI::Option* option : command->get_options()) {
      if (option->get_group() == "Options") option->group("Opciones");
    }
  }
}

// The exit-code table, for the end of `voska --help`.
std::string exit_code_help() {
  std::string text = "Códigos de salida:\n";
  for (const runtime::ExitCodeRow& row : runtime::exit_code_table()) {
    char code[16];
    // The code is padded on the right to five columns so that the meanings line up: 2 prints as
    // two blanks, "2" and four blanks.
    std::snprintf(code, sizeof code, "  %-5d", runtime::exit_code(row.outcome));
    text += code + std::string(row.meaning) + "\n";
  }
  return text;
}

// The command: the options of every subcommand, then the one the command line names.
int run_voska(int argc, char** argv) {
  CLI::App voska("Formato de Libranza: cuadro de amortización de préstamos a empleados", "voska");
  use_spanish_help(voska);
  voska.set_version_flag("--version", "voska " VOSKA_VERSION, "Muestra la versión y termina");
  voska.footer(exit_code_help());
  voska.require_subcommand(1);

  app::add_init_command(voska);
  app::add_loans_command(voska);
  app::add_schedule_command(voska);
  app::add_print_command(voska);
  app::add_print_all_command(voska);
  app::add_resumen_command(voska);
  app::add_users_command(voska);
  app::add_serve_command(voska);
  app::add_demo_command(voska);
  app::add_documentation_flags(voska);

  use_spanish_groups(voska);

  if (const auto unknown = app::unknown_first_word(voska, argc, argv)) {
    std::cerr << "voska: " << *unknown << "\n";
    return runtime::exit_code(runtime::Outcome::kUsage);
  }
  try {
    voska.parse(argc, argv);
  } catch (const CLI::RuntimeError& stop) {
    return stop.get_exit_code();
  } catch (const CLI::ParseError& error) {
    int shown = voska.exit(error);
    return runtime::exit_code(shown == 0 ? runtime::Outcome::kCompleted : runtime::Outcome::kUsage);
  } catch (const runtime::Stopped& halt) {
    // A halt outside a form's run (the schedule command's) unwinds to here.
    std::cerr << halt.what() << "\n";
    return runtime::exit_code(halt.outcome());
  } catch (const std::exception& fault) {
    std::cerr << "voska: error interno: " << fault.what() << "\n";
    return runtime::exit_code(runtime::Outcome::kFailed);
  }
  return runtime::exit_code(runtime::Outcome::kCompleted);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: the libraries' own English lines on stderr can then be kept for the
  // run's message (runtime/core/stderr_capture.h).
  runtime::make_stderr_capturable();
  // What the options' set-up throws (memory) is a fault of the program too, never a crash.
  try {
    return run_voska(argc, argv);
  } catch (const std::exception& fault) {
    std::cerr << "voska: error interno: " << fault.what() << "\n";
  } catch (...) {
    std::cerr << "voska: error interno\n";
  }
  return runtime::exit_code(runtime::Outcome::kFailed);
}
