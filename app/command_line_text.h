// The command line in Spanish: the parser's error messages, checks of option values with
// Spanish texts, and the first word of the command, named when it is no subcommand.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace app {

// The message for a parse error of CLI11, in Spanish (without the leading "voska: ");
// `subcommands` lists them for the message that one is missing.
std::string spanish_error(const CLI::Error& error, const std::string& subcommands);

// What the parser could not place on the command line of the subcommand that was named
// (unknown options, extra arguments), in the order given, as a Spanish message; nullopt when
// all was placed. Said in place of a missing option: the parser checks those first.
std::optional<std::string> unplaced_arguments(CLI::App& voska);

// The names of the subcommands of `voska`, listed for a message ("init, print o demo").
std::string subcommand_names(CLI::App& voska);

// A check that the value is a whole number from `low` to `high`.
CLI::Validator whole_number_between(int low, int high);
// A check that the value is not empty nor only blanks (a code of employee or loan).
CLI::Validator not_blank();
// A check that the value is one of `values` (letter case counts).
CLI::Validator one_of(std::vector<std::string> values);

// The message for a command line whose first word after the program is neither an option of
// `voska` itself nor one of its subcommands ("no existe la suborden «nada»..."); nullopt
// otherwise. Asked before parsing, since the parser would only say that a subcommand is missing.
std::optional<std::string> unknown_first_word(CLI::App& voska, int argc, const char* const* argv);

}  // namespace app
