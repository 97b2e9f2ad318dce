// `voska schedule`: the installment schedule of one loan as a table, CSV or JSON.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "app/loan_loader.h"
#include "appdata/database.h"
#include "appdata/read_snapshot.h"
#include "appdata/records.h"
#include "loanform/lookups.h"
#include "runtime/values/dates.h"
#include "runtime/values/keys.h"
#include "runtime/values/picture.h"
#include "schedule/schedule.h"

namespace app {
namespace {

struct ScheduleOptions {
  std::string db;
  std::string employee;
  std::string loan;
  std::string format = "table";
};

// Warnings about the loan's data go to stderr; there is no progress display here.
class StderrProgress : public schedule::Progress {
 public:
  void set_title(std::string_view) override {}
  void set_user_string(std::string_view) override {}
  void set_pct_text(std::string_view) override {}
  void update() override {}
  void yield() override {}
  void warn(std::string_view message) override { std::cerr << "Aviso: " << message << "\n"; }
};

std::string iso_of_key(const runtime::String<8>& key) {
  const auto day = static_cast<runtime::DayNumber>(runtime::key_value(key.view()));
  return day > 0 ? runtime::iso_date(day) : "";
}

std::string number(double value) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

// A CSV field: quoted when it holds a separator, a quote or a line end.
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void print_json(schedule::Qli& qli) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (size_t i = 1; i <= qli.count(); ++i) {
    qli.get(i);
    rows.push_back({{"FECHA", iso_of_key(qli.FECHA)},
                    {"V_K", qli.V_K.value()},
                    {"V_I", qli.V_I.value()},
                    {"V_S", qli.V_S.value()},
                    {"V_M", qli.V_M.value()},
                    {"V_KC", qli.V_KC},
                    {"SALDO", qli.SALDO},
                    {"VAL_POR", std::string(qli.VAL_POR.clipped())},
                    {"PAGADO", std::string(qli.PAGADO.clipped())},
                    {"CONCEPTO", std::string(qli.CONCEPTO.clipped())}});
  }
  const nlohmann::ordered_json out = {{"EMPLEADO", appdata::MSP.EMPLEADO.str()},
                                      {"N_PRESTAMO", appdata::MSP.N_PRESTAMO.str()},
                                      {"rows", rows}};
  std::cout << out.dump(2) << "\n";
}

void print_csv(schedule::Qli& qli) {
  std::cout << "FECHA,V_K,V_I,V_S,V_M,V_KC,SALDO,VAL_POR,PAGADO,CONCEPTO\n";
  for (size_t i = 1; i <= qli.count(); ++i) {
    qli.get(i);
    std::cout << iso_of_key(qli.FECHA) << ',' << qli.V_K.value() << ',' << qli.V_I.value() << ','
              << qli.V_S.value() << ',' << qli.V_M.value() << ',' << number(qli.V_KC) << ','
              << number(qli.SALDO) << ',' << csv_field(qli.VAL_POR.clipped()) << ','
              << csv_field(qli.PAGADO.clipped()) << ',' << csv_field(qli.CONCEPTO.clipped()) << "\n";
  }
}

// The schedule with the pictures the printed form gives each column.
void print_table(schedule::Qli& qli) {
  const auto picture = [](const char* text) { return *runtime::Picture::parse(text); };
  const runtime::Picture date = picture("@d6."), amount = picture("@n-12b"), interest = picture("@n-11b"),
                         insurance = picture("@n11b");
  std::cout << "     Fecha      Capital Capitalizable   Intereses        Saldo      Seguro P Asoc\n";
  for (size_t i = 1; i <= qli.count(); ++i) {
    qli.get(i);
    std::cout << date.format_text(qli.FECHA.view()) << ' ' << amount.format(qli.V_K.real()) << ' '
              << amount.format(qli.V_KC) << ' ' << interest.format(qli.V_I.real()) << ' '
              << amount.format(qli.SALDO) << ' ' << insurance.format(qli.V_S.real()) << ' '
              << qli.PAGADO.str() << ' ' << qli.CONCEPTO.str() << "\n";
  }
}

int run_schedule(const ScheduleOptions& options) {
  const int loaded = open_and_load_loan(options.db, options.employee, options.loan);
  if (loaded != kExitCompleted) return loaded;
  if (const auto missing = loanform::read_class_employee_and_payroll_type()) {
    std::cerr << *missing << "\n";
    return kExitCancelled;
  }
  schedule::Qli qli;
  schedule::Qcp qcp;
  schedule::Loc loc;
  schedule::SqlText sql_text;
  StderrProgress progress;
  schedule::Schedule engine(qli, qcp, loc, sql_text, progress);
  {
    const appdata::ReadSnapshot snapshot;
    engine.generate_schedule();
  }
  if (options.format == "json") {
    print_json(qli);
  } else if (options.format == "csv") {
    print_csv(qli);
  } else {
    print_table(qli);
  }
  appdata::close_database();
  return kExitCompleted;
}

}  // namespace

void add_schedule_command(CLI::App& voska) {
  auto options = std::make_shared<ScheduleOptions>();
  CLI::App* command = voska.add_subcommand("schedule", "Muestra el cuadro de amortización de un préstamo");
  command->add_option("--db", options->db, "Base de datos: archivo SQLite o URL postgresql://")->required();
  command->add_option("--employee", options->employee, "Código del empleado")->required();
  command->add_option("--loan", options->loan, "Número del préstamo")->required();
  command->add_option("--format", options->format, "Formato de salida")
      ->check(CLI::IsMember({"table", "csv", "json"}))
      ->capture_default_str();
  command->callback([options] { throw CLI::RuntimeError(run_schedule(*options)); });
}

}  // namespace app
