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
#include "app/host/loan_reading.h"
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
  // Must be one of the choices given for --format below, as it applies when the option is absent.
  std::string format = "table";
};

// The CSV title line, and a loan's line.
std::string csv_titles() {
  std::string out;
  bool first = true;
  // An empty loan goes through the same loan_fields as the rows, so titles and values line up as
  // long as it gives the same fields in the same order for every loan.
  const Json titles = host::loan_fields(host::LoanLine{});
  for (const auto& [name, value] : titles.items()) {
    out += (first ? "" : ",") + name;
    first = false;
  }
  return out + "\n";
}

std::string csv_line(const host::LoanLine& line) {
  std::string out;
  bool first = true;
  const Json fields = host::loan_fields(line);
  for (const auto& [name, value] : fields.items()) {
    out += (first ? "" : ",") + host::csv_value(value);
    first = false;
  }
  return out + "\n";
}

TextTable loans_table() {
  using Align = TextTable::Align;
  return TextTable({{"Empleado", Align::kLeft},
                    {"Nombre", Align::kLeft},
                    {"Préstamo", Align::kLeft},
                    {"Clase", Align::kLeft},
                    {"Valor", Align::kRight},
                    {"Iniciación", Align::kRight},
                    {"Plazo", Align::kRight},
                    {"Cuota", Align::kRight},
                    {"Saldo", Align::kRight},
                    {"Cuotas pendientes", Align::kRight}});
}

// The ten cells must follow the column order of loans_table().
std::vector<std::string> table_cells(const host::LoanLine& line) {
  // Parsed once, at the first call; the result is dereferenced untested, so the picture text must
  // be a valid one.
  static const runtime::Picture date = *runtime::Picture::parse("@d6.");
  const host::LoanHeader& loan = line.header;
  // A start of zero or less gives an empty date cell. An absent count of installments left gives
  // an empty cell too, whereas a count of 0 prints "0".
  return {loan.employee, loan.name, loan.loan, loan.loan_class, host::grouped_cents(loan.value),
          loan.start > 0 ? date.format(loan.start) : "", std::to_string(loan.term_days),
          host::grouped_cents(loan.installment), host::grouped_cents(loan.outstanding),
          line.installments_left ? std::to_string(*line.installments_left) : ""};
}

// The listing as it comes, loan by loan, in each format: CSV and JSON write each line when it
// is ready; a table waits for every line, as its columns are as wide as their widest cell, and
// keeps of each only the text of its cells.
class LoansOutput {
 public:
  explicit LoansOutput(const std::string& format) : format_(format) {
    if (format_ == "csv") std::cout << csv_titles();
  }

  // Takes no lock, so calls must come one at a time.
  void add(const host::LoanLine& line) {
    // Warnings go to stderr so that CSV or JSON on stdout stays parseable.
    std::cerr << line.warnings;
    ++count_;
    if (format_ == "json") {
      // As json_text writes {"loans": [...]}: each loan two levels deep.
      std::cout << (count_ == 1 ? "{\n  \"loans\": [\n    " : ",\n    ")
                << host::json_item_text(host::loan_fields(line), 2);
    } else if (format_ == "csv") {
      std::cout << csv_line(line);
    } else {
      table_.add_row(table_cells(line));
    }
  }

  size_t count() const { return count_; }

  void finish() {
    if (format_ == "json") {
      // The first add() opens the document and its list, so the closing brackets fit only when
      // there was one; with no loans the whole empty document is written here. Two loans give
      // opening, loan, comma, loan, closing.
      std::cout << (count_ == 0 ? host::json_text(host::loans_document({})) : "\n  ]\n}\n");
    } else if (format_ == "table") {
      if (count_ == 0) {
        std::cout << "No hay préstamos en la base de datos.\n";
      } else {
        table_.write(std::cout);
      }
    }
    std::cout.flush();
  }

 private:
  // A reference, not a copy: the string given to the constructor must outlive this object.
  const std::string& format_;
  size_t count_ = 0;
  TextTable table_ = loans_table();
};

int run_loans(const LoansOptions& options) {
  appdata::RunSession session;
  if (const runtime::Status opened = session.open_database(options.db); !opened) {
    std::cerr << opened.message() << "\n";
    return runtime::exit_code(opened.outcome());
  }
  const std::vector<host::LoanKey> keys = host::list_loans(session, options.employee);
  const auto none = [&] {
    std::cerr << "El empleado " << options.employee << " no tiene préstamos.\n";
    return runtime::exit_code(runtime::Outcome::kCancelled);
  };
  // Without an employee, an empty database is no failure: the run goes on to an empty listing and
  // kCompleted.
  if (keys.empty() && !options.employee.empty()) return none();
  // Made only after the test above, because for CSV the constructor already writes the titles to
  // stdout.
  LoansOutput output(options.format);
  host::read_loan_lines(session, options.db, keys, host::loan_reading_threads(keys.size()),
                        [&output](const host::LoanLine& line) { output.add(line); });
  // Tested before finish(), which would otherwise print an empty listing in table or JSON form.
  if (output.count() == 0 && !options.employee.empty()) return none();  // removed meanwhile
  output.finish();
  return runtime::exit_code(runtime::Outcome::kCompleted);
}

}  // namespace

void add_loans_command(CLI::App& voska) {
  // Shared with the callback, because parsing fills these fields and runs the callback after this
  // function has returned.
  auto options = std::make_shared<LoansOptions>();
  CLI::App* command = voska.add_subcommand("loans", "Lista los préstamos de un empleado o de todos");
  add_database_option(*command, options->db);
  command->add_option("--employee", options->employee, "Código del empleado (sin él, todos los empleados)")
      ->check(not_blank())
      ->type_name(kEmployeeValue);
  only_choices(command->add_option("--format", options->format, "Formato de salida: tabla, CSV o JSON"),
               {"table", "csv", "json"})
      ->capture_default_str();
  // The exit code travels as an exception, success included; run_voska in main.cpp catches it and
  // returns the code.
  command->callback([options] { throw CLI::RuntimeError(run_loans(*options)); });
}

}  // namespace app
