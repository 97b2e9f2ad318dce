// The subcommands of `voska`, each in its own file, registered by main.cpp with one line each.
//
// A subcommand's callback ends the program with an exit code by throwing
// CLI::RuntimeError(code); returning normally means success (0).
#pragma once

#include <CLI/CLI.hpp>

namespace app {

inline constexpr int kExitCompleted = 0;  // GLOBALRESPONSE 1
inline constexpr int kExitFailed = 1;     // the command could not do its work (message on stderr)
inline constexpr int kExitCancelled = 2;  // GLOBALRESPONSE 2: cancelled or not found
inline constexpr int kExitHalted = 3;     // the stop facility halted the run
inline constexpr int kExitUsage = 64;     // bad command line

// `voska init --db PATH|URL [--sample] [--force]`: creates the payroll tables.
void add_init_command(CLI::App& voska);

}  // namespace app
