// The option `--db` of every subcommand that opens the payroll: one definition, so `--help`, the
// manual page and the bash completion (all made from the option definitions) say the same.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "app/value_names.h"

namespace app {

inline constexpr const char* kDatabaseHelp =
    "Base de datos: archivo SQLite (payroll.db, sqlite:payroll.db) o URL postgresql://...";

// Adds the required `--db RUTA|URL` to `command`, read into `target`.
inline CLI::Option* add_database_option(CLI::App& command, std::string& target) {
  return command.add_option("--db", target, kDatabaseHelp)->required()->type_name(kDatabaseValue);
}

}  // namespace app
