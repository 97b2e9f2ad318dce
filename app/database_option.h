// The option `--db` of every subcommand that opens the payroll: one definition, so `--help`, the
// manual page and the bash completion (all made from the option definitions) say the same.
#pragma once

#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "runtime/sql/postgres_address.h"

#include "app/value_names.h"

namespace app {

inline constexpr const char* kDatabaseHelp =
    "Base de datos: archivo SQLite (payroll.db, sqlite:payroll.db) o URL postgresql://...";

// Adds the required `--db RUTA|URL` to `command`, read into `target`. A URL that carries its
// password gets one warning on stderr: the command line is visible to every user (ps).
inline CLI::Option* add_database_option(CLI::App& command, std::string& target) {
  return command.add_option("--db", target, kDatabaseHelp)
      ->required()
      ->type_name(kDatabaseValue)
      ->each([](const std::string& value) {
        if (runtime::sql::carries_password(value)) std::cerr << runtime::sql::password_in_url_warning() << "\n";
      });
}

}  // namespace app
