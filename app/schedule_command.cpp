// `voska schedule`: the installment schedule of one loan as a table, CSV or JSON.
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/command_line_text.h"
#include "app/commands.h"
#include "app/database_option.h"
#include "app/value_names.h"
#include "app/host/json_text.h"
#include "app/host/loan_loader.h"
#include "app/host/schedule_data.h"
#include "app/schedule_table.h"
#include "app/host/schedule_view.h"
#include "appdata/database.h"

namespace app {
namespace {

struct ScheduleOptions {
  std::string db;
  std::string employee;
  std::string loan;
  // Must be one of the choices given to --format, since it is also the default shown in the help.
  std::string format = "table";
};

int run_schedule(const ScheduleOptions& options) {
  appdata::RunSession session;
  // The session is filled here and read by the view below, so loading must come first. A failed
  // load returns its own exit code, and nothing more is printed here.
  const runtime::Outcome loaded = host::open_and_load_loan(session, options.db, options.employee, options.loan);
  if (runtime::failed(loaded)) return runtime::exit_code(loaded);
  std::string missing;
  const std::optional<host::ScheduleView> view = host::build_schedule_view(session, "", missing);
  // No view means the schedule could not be built; `missing` then carries the text for the user,
  // and standard output stays empty.
  if (!view) {
    std::cerr << missing << "\n";
    return runtime::exit_code(runtime::Outcome::kCancelled);
  }
  if (options.format == "json") {
    std::cout << host::json_text(host::schedule_document(*view));
  } else if (options.format == "csv") {
    std::cout << host::schedule_csv(*view);
  } else {
    // This branch takes every format that is not json or csv. A fourth choice added to the option
    // without its own branch would print the table.
    std::cout << schedule_table(*view);
  }
  return runtime::exit_code(runtime::Outcome::kCompleted);
}

}  // namespace

void add_schedule_command(CLI::App& voska) {
  // Shared with the callback, because the options are filled and read after this function returns.
  auto options = std::make_shared<ScheduleOptions>();
  CLI::App* command = voska.add_subcommand("schedule", "Muestra el cuadro de amortización de un préstamo");
  add_database_option(*command, options->db);
  command->add_option("--employee", options->employee, "Código del empleado")->required()->check(not_blank())->type_name(kEmployeeValue);
  command->add_option("--loan", options->loan, "Número del préstamo")->required()->check(not_blank())->type_name(kLoanValue);
  only_choices(command->add_option("--format", options->format, "Formato de salida: tabla, CSV o JSON"),
               {"table", "csv", "json"})
      ->capture_default_str();
  // RuntimeError carries the exit code out of the parser, for success as well.
  command->callback([options] { throw CLI::RuntimeError(run_schedule(*options)); });
}

}  // namespace app
