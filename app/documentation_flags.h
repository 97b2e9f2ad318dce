// Two hidden options with which the build makes the manual page and the bash completion from
// the definitions of voska's own subcommands and options:
//   voska --manual-page TEMPLATE   writes voska(1), TEMPLATE filled (app/manual_page.h)
//   voska --bash-completion        writes the completion script (app/bash_completion.h)
// Each writes to stdout and ends the program with 0. --help does not show them.
#pragma once

#include <CLI/CLI.hpp>

namespace app {

// Adds both to `voska`, which must outlive its parse (they read it when they run).
void add_documentation_flags(CLI::App& voska);

}  // namespace app
