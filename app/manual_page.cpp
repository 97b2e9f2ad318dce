#include "app/manual_page.h"

#include <sstream>
#include <vector>

#include "runtime/core/outcome.h"

namespace app {
namespace {

// Text for a roff line: backslashes escaped, minus signs as \-, and a leading "." or "'"
// protected so that it is never read as a request.
std::string roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

bool lists_choices(std::string_view value_name) {
  for (const char c : value_name) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

// A value name in roff: the choices of a list in bold, a placeholder's words in italics,
// the "|" between them upright.
std::string value_roff(std::string_view value_name) {
  const char* font = lists_choices(value_name) ? "\\fB" : "\\fI";
  std::string out;
  size_t start = 0;
  while (start <= value_name.size()) {
    const size_t bar = value_name.find('|', start);
    const std::string_view word = value_name.substr(start, bar == std::string_view::npos ? bar : bar - start);
    out += font + roff(word) + "\\fR";
    if (bar == std::string_view::npos) break;
    out += "|";
    start = bar + 1;
  }
  return out;
}

// The names of an option in roff, separated by `separator`: "\fB\-\-print\fR, \fB\-\-no\-print\fR".
std::string names_roff(const CLI::Option& option, std::string_view separator = ", ") {
  std::string out;
  for (const std::string& name : option.get_snames()) {
    out += (out.empty() ? "" : std::string(separator)) + "\\fB\\-" + roff(name) + "\\fR";
  }
  for (const std::string& name : option.get_lnames()) {
    out += (out.empty() ? "" : std::string(separator)) + "\\fB\\-\\-" + roff(name) + "\\fR";
  }
  return out;
}

// The option as it is written: its names, then its value (positionals: the value only). In a
// synopsis the names are alternatives ("|") and never part from their value.
std::string usage_roff(const CLI::Option& option, bool synopsis = false) {
  const std::string value = option.get_type_name();
  if (option.get_positional()) return value_roff(value.empty() ? option.get_name() : value);
  std::string out = names_roff(option, synopsis ? "|" : ", ");
  if (option.get_expected_min() > 0 && !value.empty()) out += (synopsis ? "\\ " : " ") + value_roff(value);
  return out;
}

std::vector<const CLI::Option*> shown_options(const CLI::App& command) {
  std::vector<const CLI::Option*> shown;
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_group().empty() || option == command.get_help_ptr()) continue;
    shown.push_back(option);
  }
  return shown;
}

std::vector<const CLI::App*> subcommands(const CLI::App& voska) {
  return voska.get_subcommands([](const CLI::App* command) { return !command->get_group().empty(); });
}

std::string name_section(const CLI::App& voska) {
  return "voska \\- " + roff(voska.get_description()) + "\n";
}

std::string synopsis_section(const CLI::App& voska) {
  std::string out = ".SY voska\n[\\fB\\-\\-help\\fR]";
  if (voska.get_version_ptr() != nullptr) out += " [\\fB\\-\\-version\\fR]";
  out += "\n.YS\n";
  for (const CLI::App* command : subcommands(voska)) {
    out += ".SY \"voska " + roff(command->get_name()) + "\"\n";
    for (const CLI::Option* option : shown_options(*command)) {
      const bool required = option->get_required();
      out += (required ? "" : "[") + usage_roff(*option, true) + (required ? "" : "]") + "\n";
    }
    out += ".YS\n";
  }
  return out;
}

// One option's entry: its usage as the tag, its description with what it defaults to.
std::string option_entry(const CLI::Option& option) {
  std::string text = option.get_description();
  if (!text.empty() && text.back() != '.') text += '.';
  if (option.get_required()) text += " Obligatoria.";
  const std::string fallback = option.get_default_str();
  if (option.get_expected_min() > 0 && !fallback.empty()) text += " Por omisión: " + fallback + ".";
  return ".TP\n" + usage_roff(option) + "\n" + roff(text) + "\n";
}

std::string commands_section(const CLI::App& voska) {
  std::string out;
  for (const CLI::App* command : subcommands(voska)) {
    out += ".SS \"voska " + roff(command->get_name()) + "\"\n";
    std::string description = command->get_description();
    if (!description.empty() && description.back() != '.') description += '.';
    out += roff(description) + "\n";
    for (const CLI::Option* option : shown_options(*command)) out += option_entry(*option);
  }
  out += ".SS \"Opciones generales\"\n";
  if (const CLI::Option* help = voska.get_help_ptr()) {
    out += ".TP\n" + names_roff(*help) + "\n" + roff(help->get_description()) +
           "; tras una suborden, la ayuda de esa suborden.\n";
  }
  if (const CLI::Option* version = voska.get_version_ptr()) {
    out += ".TP\n" + names_roff(*version) + "\n" + roff(version->get_description()) + ".\n";
  }
  return out;
}

// The one table of exit codes, each meaning as a sentence.
std::string exit_codes_section() {
  std::string out;
  for (const runtime::ExitCodeRow& row : runtime::exit_code_table()) {
    std::string meaning(row.meaning);
    if (!meaning.empty() && meaning[0] >= 'a' && meaning[0] <= 'z') meaning[0] = static_cast<char>(meaning[0] - 'a' + 'A');
    if (!meaning.empty() && meaning.back() != '.') meaning += '.';
    out += ".TP\n.B " + std::to_string(runtime::exit_code(row.outcome)) + "\n" + roff(meaning) + "\n";
  }
  return out;
}

}  // namespace

std::string manual_page(const CLI::App& voska, std::string_view page_template) {
  std::string page;
  std::istringstream lines{std::string(page_template)};
  for (std::string line; std::getline(lines, line);) {
    if (line == ".\\\" voska:name") {
      page += name_section(voska);
    } else if (line == ".\\\" voska:synopsis") {
      page += synopsis_section(voska);
    } else if (line == ".\\\" voska:commands") {
      page += commands_section(voska);
    } else if (line == ".\\\" voska:exit-codes") {
      page += exit_codes_section();
    } else {
      page += line + "\n";
    }
  }
  return page;
}

}  // namespace app
