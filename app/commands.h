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
// `voska schedule --db D --employee E --loan N [--format table|csv|json]`: the schedule as data.
void add_schedule_command(CLI::App& voska);
// `voska loans --db D [--employee E] [--format table|csv|json]`: the loans of one employee or all.
void add_loans_command(CLI::App& voska);
// `voska print --db D --employee E --loan N [options]`: the whole run of the loan form.
void add_print_command(CLI::App& voska);
// `voska demo [DIR]`: the sample database and its richest loan printed three ways.
void add_demo_command(CLI::App& voska);

}  // namespace app
