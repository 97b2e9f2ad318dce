// The subcommands of `voska`, each in its own file, registered by main.cpp with one line each.
//
// A subcommand's callback ends the program with the exit code of its outcome by calling
// finish() (which throws CLI::RuntimeError with the code); returning normally means success.
// The codes and their meanings are runtime/core/outcome.h's one table.
#pragma once

#include <CLI/CLI.hpp>

#include "runtime/core/outcome.h"

namespace app {

// Ends the subcommand with the exit code of `outcome`.
[[noreturn]] inline void finish(runtime::Outcome outcome) { throw CLI::RuntimeError(runtime::exit_code(outcome)); }

// `voska init --db PATH|URL [--sample] [--force]`: creates the payroll tables.
void add_init_command(CLI::App& voska);
// `voska schedule --db D --employee E --loan N [--format table|csv|json]`: the schedule as data.
void add_schedule_command(CLI::App& voska);
// `voska loans --db D [--employee E] [--format table|csv|json]`: the loans of one employee or all.
void add_loans_command(CLI::App& voska);
// `voska print --db D --employee E --loan N [options]`: the whole run of the loan form.
void add_print_command(CLI::App& voska);
// `voska print-all --db D --out DIR [selection] [--jobs N] [--dest Disco|MetaFile] [--shard K/N]`:
// the forms of many loans, one folder each, on worker threads, with a summary.
void add_print_all_command(CLI::App& voska);
// `voska resumen DIR`: the summaries of a batch folder merged, the loans to retry, the parts
// missing.
void add_resumen_command(CLI::App& voska);
// `voska users add|remove|list|passwd|token [NAME] --users FILE`: the accounts of `voska serve`.
void add_users_command(CLI::App& voska);
// `voska serve --db D --users F --audit F [--listen A:P] [--tls-cert F --tls-key F] [--workers N]
// [--queue N]`: the loans and their forms over HTTP.
void add_serve_command(CLI::App& voska);
// `voska demo [DIR]`: the sample database and its richest loan printed three ways.
void add_demo_command(CLI::App& voska);

}  // namespace app
