/*
 * Rewords what CLI11 reports about a command line into Spanish and supplies value checks whose
 * texts are Spanish already. The two meet in spanish_error, which puts the option's name before
 * the text a check returned. unknown_first_word works on the raw arguments before parsing, while
 * unplaced_arguments needs the parser to have marked the subcommand and collected its leftovers.
 * Both give nullopt when they have nothing to object to.
 */
#include "app/command_line_text.h"

#include <charconv>

namespace app {
namespace {

// The option a CLI11 message begins with ("--copies: ..."), or empty.
std::string leading_option(const std::string& text) {
  if (!text.starts_with("-")) return "";
  const size_t colon = text.find(':');
  return colon == std::string::npos ? "" : text.substr(0, colon);
}

}  // namespace

std::string subcommand_names(CLI::App& voska) {
  std::string names;
  // The filter that accepts everything matters: without an argument, get_subcommands returns only
  // the subcommands already parsed, not those defined.
  const std::vector<CLI::App*> commands = voska.get_subcommands([](CLI::App*) { return true; });
  for (size_t i = 0; i < commands.size(); ++i) {
    // The last name is joined with " o " and those between with a comma, so three names read
    // "init, print o demo".
    if (i > 0) names += i + 1 == commands.size() ? " o " : ", ";
    names += commands[i]->get_name();
  }
  return names;
}

std::string spanish_error(const CLI::Error& error, const std::string& subcommands) {
  const std::string text = error.what();
  const std::string option = leading_option(text);
  // The kind of error is told by its class, and the English text is then cut up for the names in
  // it, so these branches depend on CLI11's wording.
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    const std::string required = " is required";
    // "--db is required" loses its 12-character ending and leaves "--db". The same class also
    // reports a missing subcommand, which names no option and takes the message below.
    if (text.size() > required.size() && text.ends_with(required) && text.find("subcommand") == std::string::npos) {
      return "falta la opción obligatoria " + text.substr(0, text.size() - required.size()) + ".";
    }
    return "falta la suborden: " + subcommands + ".";
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const size_t colon = text.find(':');
    // The text after the colon keeps its leading space, which is why the Spanish part ends without
    // one.
    return "no se esperaban estos argumentos:" + (colon == std::string::npos ? " " + text : text.substr(colon + 1)) +
           ".";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    // Our checks speak Spanish; the message is "<option>: <check's text>".
    return option.empty() ? text : "el valor de " + option + " no vale: " + text.substr(option.size() + 2) + ".";
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    return option.empty() ? "un valor de la orden no se entiende." : "el valor de " + option + " no se entiende.";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    return option.empty() ? "a una opción le falta su valor, o sobra uno."
                          : "a la opción " + option + " le falta su valor, o sobra uno.";
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
    // "--employee excludes --loans"
    const size_t at = text.find(" excludes ");
    if (at != std::string::npos) {
      // The 10 is the length of " excludes ", so the second option's name starts there.
      return "la opción " + text.substr(0, at) + " no va con " + text.substr(at + 10) + ".";
    }
  }
  if (dynamic_cast<const CLI::OptionNotFound*>(&error) != nullptr) return "no existe la opción " + text + ".";
  // Errors that no command of voska can cause; the parser's own text is all there is.
  return "orden no válida (" + text + ").";
}

CLI::Validator whole_number_between(int low, int high) {
  const std::string range = std::to_string(low) + " a " + std::to_string(high);
  // CLI11 takes an empty string from a check as acceptance and any other as the error text. The
  // limits and the range text are captured by copy because the validator outlives this call.
  return CLI::Validator(
      [low, high, range](std::string& value) -> std::string {
        int number = 0;
        const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The end must be the end of the value, or "12x" would pass as 12. from_chars also refuses
        // an empty value, a leading space or plus sign, and a number too large for int.
        if (failed != std::errc() || end != value.data() + value.size() || number < low || number > high) {
          return "debe ser un número entero de " + range + ", no «" + value + "»";
        }
        return "";
      },
      range);
}

CLI::Validator not_blank() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        // An empty value is caught too, since the search finds nothing in it.
        if (value.find_first_not_of(" \t") == std::string::npos) return "no puede estar vacío ni en blanco";
        return "";
      },
      "");
}

std::optional<std::string> unplaced_arguments(CLI::App& voska) {
  for (CLI::App* command : voska.get_subcommands([](CLI::App*) { return true; })) {
    // The first subcommand found parsed decides the answer; later ones are not looked at.
    if (!command->parsed()) continue;
    const std::vector<std::string> left = command->remaining();
    if (left.empty()) return std::nullopt;
    for (const std::string& word : left) {
      // An unknown option is named before any stray word, even one that precedes it, and without
      // its value: "--foo=3" is told as "--foo". A lone "-" counts as a plain argument.
      if (word.starts_with("-") && word.size() > 1) {
        return "no existe la opción " + word.substr(0, word.find('=')) + " de voska " + command->get_name() +
               " (voska " + command->get_name() + " --help).";
      }
    }
    std::string listed;
    for (const std::string& word : left) listed += " " + word;
    return "no se esperaban estos argumentos:" + listed + ".";
  }
  return std::nullopt;
}

CLI::Validator one_of(std::vector<std::string> values) {
  std::string listed;
  // The values table, csv and json are listed as "table, csv o json", for both the error and the
  // validator's description.
  for (size_t i = 0; i < values.size(); ++i) listed += (i == 0 ? "" : i + 1 == values.size() ? " o " : ", ") + values[i];
  return CLI::Validator(
      [values, listed](std::string& value) -> std::string {
        for (const std::string& allowed : values) {
          if (value == allowed) return "";
        }
        return "debe ser " + listed + ", no «" + value + "»";
      },
      listed);
}

std::optional<std::string> unknown_first_word(CLI::App& voska, int argc, const char* const* argv) {
  // With no word after the program there is nothing to name, and the parser reports the missing
  // subcommand.
  if (argc < 2) return std::nullopt;
  const std::string first = argv[1];
  if (first.starts_with("-")) {
    // Cut at "=" because check_name compares names only, and an option may carry its value in the
    // same word.
    const std::string name = first.substr(0, first.find('='));
    for (const CLI::Option* option : voska.get_options()) {
      if (option->check_name(name)) return std::nullopt;
    }
    return "no existe la opción " + name + " de voska; las subórdenes son " + subcommand_names(voska) +
           " (voska --help).";
  }
  for (CLI::App* command : voska.get_subcommands([](CLI::App*) { return true; })) {
    if (command->check_name(first)) return std::nullopt;
  }
  return "no existe la suborden «" + first + "»; las subórdenes son " + subcommand_names(voska) + ".";
}

}  // namespace app
