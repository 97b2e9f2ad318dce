// `voska loans`: the loans of one employee, or of all, with what a clerk asks about each.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/command_line_text.h"
#include "app/commands.h"
#include "app/database_option.h"
#include "app/host/json_text.h"
#include "app/host/loan_list.h"
#include "app/host/loan_listing.h"
#include "app/host/loan_loader.h"
#include "app/host/listing_numbers.h"
#include "app/host/schedule_data.h"
#include "app/host/schedule_view.h"
#include "app/text_table.h"
#include "app/value_names.h"
#include "appdata/database.h"
#include "appdata/records.h"
#include "appdata/table.h"
#include "runtime/values/picture.h"
#include "runtime/values/printable.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

struct LoansOptions {
  std::string db;
  std::string employee;
  std::string format = "table";
};

std::string loans_csv(const std::vector<host::LoanLine>& lines) {
  std::string out;
  bool first = true;
  const Json titles = host::loan_fields(host::LoanLine{});
  for (const auto& [name, value] : titles.items()) {
    out += (first ? "" : ",") + name;
    first = false;
  }
  out += "\n";
  for (const host::LoanLine& line : lines) {
    first = true;
    const Json fields = host::loan_fields(line);
    for (const auto& [name, value] : fields.items()) {
      out += (first ? "" : ",") + host::csv_value(value);
      first = false;
    }
    out += "\n";
  }
  return out;
}

std::string loans_table(const std::vector<host::LoanLine>& lines) {
  using Align = TextTable::Align;
  static const runtime::Picture date = *runtime::Picture::parse("@d6.");
  TextTable table({{"Empleado", Align::kLeft},
                   {"Nombre", Align::kLeft},
                   {"Préstamo", Align::kLeft},
                   {"Clase", Align::kLeft},
                   {"Valor", Align::kRight},
                   {"Iniciación", Align::kRight},
                   {"Plazo", Align::kRight},
                   {"Cuota", Align::kRight},
                   {"Saldo", Align::kRight},
                   {"Cuotas pendientes", Align::kRight}});
  for (const host::LoanLine& line : lines) {
    const host::LoanHeader& loan = line.header;
    table.add_row({loan.employee, loan.name, loan.loan, loan.loan_class, host::grouped_cents(loan.value),
                   loan.start > 0 ? date.format(loan.start) : "", std::to_string(loan.term_days),
                   host::grouped_cents(loan.installment), host::grouped_cents(loan.outstanding),
                   line.installments_left ? std::to_string(*line.installments_left) : ""});
  }
  return table.text();
}

int run_loans(const LoansOptions& options) {
  std::vector<host::LoanLine> lines;
  {
    appdata::RunSession session;
    if (const runtime::Status opened = session.open_database(options.db); !opened) {
      std::cerr << opened.message() << "\n";
      return runtime::exit_code(opened.outcome());
    }
    lines = host::read_loans(session, host::list_loans(session, options.employee));
  }
  if (lines.empty() && !options.employee.empty()) {
    std::cerr << "El empleado " << options.employee << " no tiene préstamos.\n";
    return runtime::exit_code(runtime::Outcome::kCancelled);
  }
  if (options.format == "json") {
    std::cout << host::json_text(host::loans_document(lines));
  } else if (options.format == "csv") {
    std::cout << loans_csv(lines);
  } else if (lines.empty()) {
    std::cout << "No hay préstamos en la base de datos.\n";
  } else {
    std::cout << loans_table(lines);
  }
  return runtime::exit_code(runtime::Outcome::kCompleted);
}

}  // namespace

void add_loans_command(CLI::App& voska) {
  auto options = std::make_shared<LoansOptions>();
  CLI::App* command = voska.add_subcommand("loans", "Lista los préstamos de un empleado o de todos");
  add_database_option(*command, options->db);
  command->add_option("--employee", options->employee, "Código del empleado (sin él, todos los empleados)")
      ->check(not_blank())
      ->type_name(kEmployeeValue);
  only_choices(command->add_option("--format", options->format, "Formato de salida: tabla, CSV o JSON"),
               {"table", "csv", "json"})
      ->capture_default_str();
  command->callback([options] { throw CLI::RuntimeError(run_loans(*options)); });
}

}  // namespace app
