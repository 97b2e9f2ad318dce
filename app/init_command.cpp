/*
 * Adds the init subcommand, which creates the payroll tables and reports the result. Parsing fills
 * a shared options object, which the callback then hands to run_init; a failure is written to
 * stderr and its outcome passed to finish, while success is written to stdout.
 */
#include <iostream>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/database_option.h"
#include "app/setup/initialise.h"
#include "app/setup/sample_company.h"
#include "runtime/sql/postgres_address.h"

namespace app {
namespace {

struct InitOptions {
  std::string database;
  bool sample = false;
  bool force = false;
};

void run_init(const InitOptions& options) {
  runtime::Status created =
      app::setup::initialise_database(options.database, {.sample = options.sample, .force = options.force});
  if (!created) {
    std::cerr << "voska init: " << created.message() << "\n";
    finish(created.outcome());
  }
  std::cout << "Base de datos de nómina creada en " << runtime::sql::shown_target(options.database) << ".\n";
  if (options.sample) {
    std::cout << "Con la empresa de ejemplo; préstamo de demostración: empleado " << app::setup::kSampleEmployee
              << ", préstamo " << app::setup::kSampleLoan << ".\n";
  }
}

}  // namespace

void add_init_command(CLI::App& voska) {
  // The parser fills these fields after this function has returned, so they cannot be locals. The
  // options and flags hold plain references to them, and the callback's copy of the pointer keeps
  // them alive.
  auto options = std::make_shared<InitOptions>();
  CLI::App* init = voska.add_subcommand("init", "Crea las tablas de nómina en una base de datos nueva");
  add_database_option(*init, options->database);
  init->add_flag("--sample", options->sample, "Agrega la empresa de ejemplo con sus préstamos");
  init->add_flag("--force", options->force, "Reemplaza las tablas de nómina que ya existan");
  init->callback([options] { run_init(*options); });
}

}  // namespace app
