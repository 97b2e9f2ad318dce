/*
 * Builds, as text, the bash script that completes voska's command line. `bash_completion` walks
 * the CLI11 definitions and collects three pieces: the words for the first position, a case
 * pattern for each visible subcommand option that needs a value, and a case branch for each
 * visible subcommand. Small helpers turn value names into offers and quote what goes into the
 * script. The pieces are then set into a fixed frame where the value cases come before the command
 * branches, so an option waiting for its value wins over the list of options.
 */
#include "app/bash_completion.h"

#include <vector>

namespace app {
namespace {

// `text` as one bash word in single quotes.
std::string shell_word(std::string_view text) {
  // A quote cannot stand inside single quotes, so each one closes the word, adds an escaped quote
  // and opens it again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What to offer for a value named `value_name` (app/value_names.h): "files", "folders",
// "printers", "none", or the words themselves.
std::string offer_for(std::string_view value_name) {
  // One lower-case ASCII letter marks a list of choices. This is tested first, so such a name is
  // not searched for RUTA and the rest: "pdf|ps" gives "pdf ps".
  bool choices = false;
  for (const char c : value_name) choices = choices || (c >= 'a' && c <= 'z');
  if (choices) {
    std::string words(value_name);
    for (char& c : words) c = c == '|' ? ' ' : c;
    return words;
  }
  if (value_name.find("RUTA") != std::string_view::npos || value_name.find("ARCHIVO") != std::string_view::npos) {
    return "files";
  }
  if (value_name.find("CARPETA") != std::string_view::npos) return "folders";
  if (value_name.find("IMPRESORA") != std::string_view::npos) return "printers";
  return "none";
}

std::vector<std::string> option_words(const CLI::Option& option) {
  std::vector<std::string> words;
  for (const std::string& name : option.get_snames()) words.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) words.push_back("--" + name);
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace

std::string bash_completion(const CLI::App& voska) {
  std::vector<std::string> top_words;
  std::string value_cases;    // "command --option") offer the option's values
  std::string command_cases;  // command) offer its options (or its positional's values)
  // CLI11 leaves a subcommand with an empty group out of the help; the filter leaves it out here
  // too.
  const auto commands =
      voska.get_subcommands([](const CLI::App* command) { return !command->get_group().empty(); });
  for (const CLI::App* command : commands) {
    const std::string name = command->get_name();
    top_words.push_back(name);
    std::vector<std::string> words;
    std::string positional_offer;
    for (const CLI::Option* option : command->get_options()) {
      if (option->get_group().empty()) continue;
      if (option->get_positional()) {
        positional_offer = offer_for(option->get_type_name());
        continue;
      }
      const std::vector<std::string> names = option_words(*option);
      words.insert(words.end(), names.begin(), names.end());
      // A flag, or an option whose value may be left out, gets no value case, so the word after it
      // is completed by the command branch.
      if (option->get_expected_min() == 0) continue;
      std::string patterns;
      // Each alternative is quoted whole because it holds a space: 'print -d'|'print --db' matches
      // "$command $prev" for either spelling.
      for (const std::string& option_name : names) patterns += (patterns.empty() ? "" : "|") + shell_word(name + " " + option_name);
      value_cases += "    " + patterns + ") _voska_offer " + shell_word(offer_for(option->get_type_name())) + " \"$cur\"; return;;\n";
    }
    command_cases += "    " + shell_word(name) + ")\n";
    // `offer_for` answers at least "none", so an empty text means that the subcommand has no
    // visible positional.
    if (positional_offer.empty()) {
      command_cases += "      _voska_offer " + shell_word(joined(words)) + " \"$cur\";;\n";
    } else {
      command_cases += "      if [[ $cur == -* ]]; then _voska_offer " + shell_word(joined(words)) +
                       " \"$cur\"; else _voska_offer " + shell_word(positional_offer) + " \"$cur\"; fi;;\n";
    }
  }
  for (const CLI::Option* option : voska.get_options()) {
    if (option->get_group().empty()) continue;
    const std::vector<std::string> names = option_words(*option);
    top_words.insert(top_words.end(), names.begin(), names.end());
  }

  // With `voska print --db=pay` the words are voska, print, --db, = and pay: the previous word is
  // =, so prev moves to --db and the pattern 'print --db' can match. The newline IFS keeps file
  // names with spaces whole; word lists need the space to be split.
  return "# bash completion of voska, made by `voska --bash-completion` from the definitions of its\n"
         "# subcommands and options.\n"
         "\n"
         "# Offers for the word \"$2\": file or folder names, the CUPS queues, nothing, or the words in \"$1\".\n"
         "_voska_offer() {\n"
         "  local IFS=$'\\n'\n"
         "  case $1 in\n"
         "    files) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$2\"));;\n"
         "    folders) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$2\"));;\n"
         "    printers) COMPREPLY=($(compgen -W \"$(lpstat -e 2>/dev/null)\" -- \"$2\"));;\n"
         "    none) COMPREPLY=();;\n"
         "    *) IFS=' '; COMPREPLY=($(compgen -W \"$1\" -- \"$2\"));;\n"
         "  esac\n"
         "}\n"
         "\n"
         "_voska() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command=\"\"\n"
         "  # bash splits \"--db=payroll.db\" at the \"=\".\n"
         "  if [[ $cur == = ]]; then\n"
         "    cur=\"\"\n"
         "  elif [[ $prev == = ]]; then\n"
         "    prev=${COMP_WORDS[COMP_CWORD-2]}\n"
         "  fi\n"
         "  # The subcommand comes first: voska SUBCOMMAND [OPTIONS].\n"
         "  if ((COMP_CWORD > 1)); then command=${COMP_WORDS[1]}; fi\n"
         "  case \"$command $prev\" in\n" +
         value_cases +
         "  esac\n"
         "  case $command in\n"
         "    '') _voska_offer " +
         shell_word(joined(top_words)) + " \"$cur\";;\n" + command_cases +
         "    *) COMPREPLY=();;\n"
         "  esac\n"
         "}\n"
         "complete -F _voska voska\n";
}

}  // namespace app
