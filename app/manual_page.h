// The manual page voska(1), made from a hand-written template and the same option
// definitions that `voska --help` shows, so that the page lists every subcommand and option.
#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace app {

// `page_template` with its marker lines filled in roff:
//   .\" voska:name       the NOMBRE line, from the program's description;
//   .\" voska:synopsis   one synopsis per subcommand, with its required and optional options;
//   .\" voska:commands   per subcommand its description and options (value names, defaults,
//                        required ones), then the general options;
//   .\" voska:exit-codes the exit codes and what each means.
// Hidden options (no group) are left out, as --help leaves them out.
std::string manual_page(const CLI::App& voska, std::string_view page_template);

}  // namespace app
