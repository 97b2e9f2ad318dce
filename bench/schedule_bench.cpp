// generate_schedule for quincenal loans of 24, 120 and 720 installments against a payroll
// calendar of 2 and of 30 years, on a real SQLite file built at set-up. Each iteration is one
// call's engine: fresh lists and calendar cache, the ledger statement, then every turn with
// its period lookup and deduction get. The fit over the installment counts shows whether the
// cost grows linearly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "appdata/database.h"
#include "appdata/read_snapshot.h"
#include "appdata/run_session.h"
#include "app/setup/schema.h"
#include "runtime/sql/connection.h"
#include "runtime/values/dates.h"
#include "schedule/schedule.h"

namespace {

constexpr int kFirstYear = 2025;
constexpr double kRate = 10.5;  // percent a year
constexpr int kStepDays = 15;

class SilentProgress : public schedule::Progress {
 public:
  void set_title(std::string_view) override {}
  void set_user_string(std::string_view) override {}
  void set_pct_text(std::string_view) override {}
  void update() override {}
  void yield() override {}
  void warn(std::string_view) override {}
};

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string iso(int year, int month, int day) {
  return std::to_string(year) + "-" + two_digits(month) + "-" + two_digits(day);
}

// The installment that pays off `value` at kRate in `count` quincenal steps, in whole hundreds.
double annuity(double value, int count) {
  const double r = kRate / 100.0 / 360.0 * kStepDays;
  return std::ceil(value * r / (1.0 - std::pow(1.0 + r, -count)) / 100.0) * 100.0;
}

// A payroll database whose quincenal calendar covers `years` years from kFirstYear; built
// once per calendar length.
const std::string& database_with_calendar(int years) {
  static std::map<int, std::string> built;
  auto [entry, added] = built.try_emplace(years);
  if (!added) return entry->second;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("voska_schedule_bench_" + std::to_string(years) + ".db")).string();
  std::filesystem::remove(path);
  auto connection = runtime::sql::open_connection(path, runtime::sql::OpenMode::kCreate);
  if (!connection || !app::setup::create_schema(**connection)) std::abort();
  std::string script = "BEGIN;\n";
  for (int year = kFirstYear; year < kFirstYear + years; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const std::string head = "INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES "
                               "('Q', '01', '" + std::to_string(year) + "', '" + two_digits(month) + "', '";
      script += head + two_digits(2 * month - 1) + "', '" + iso(year, month, 1) + "', '" + iso(year, month, 15) + "');\n";
      script += head + two_digits(2 * month) + "', '" + iso(year, month, 16) + "', '" +
                iso(year, month, runtime::days_in_month(year, month)) + "');\n";
    }
  }
  script += "COMMIT;\n";
  if (!(*connection)->execute_script(script)) std::abort();
  entry->second = path;
  return entry->second;
}

// The loan of `installments` quincenal installments, with interest after payments ("V") on
// the 30-day calendar, in the session's records as the run leaves them before the projection.
void set_up_loan(appdata::RunSession& session, int installments) {
  for (appdata::Table* table : session.tables()) table->clear();
  appdata::LoanMaster& MSP = session.MSP;
  appdata::LoanClass& CMP = session.CMP;
  appdata::Employee& EMP = session.EMP;
  appdata::PayrollType& TNM = session.TNM;
  const double value = 1000000.0 * installments;
  MSP.EMPLEADO = "B1";
  MSP.N_PRESTAMO = "BENCH-" + std::to_string(installments);
  MSP.CLASE_PRE = "VIVI";
  MSP.VALOR = value;
  MSP.DEBITOS = value;
  MSP.PLAZO = kStepDays * installments;
  MSP.AMORTIZACION = kStepDays;
  MSP.TIPO_INT = "V";
  MSP.I = kRate;
  MSP.DIAS_INT = kStepDays;
  MSP.VLR_CUOTA = annuity(value, installments);
  MSP.CALENDARIO = "C";
  MSP.F_PRESTAMO = runtime::day_number(kFirstYear - 1, 12, 20);
  MSP.F_INICIO = runtime::day_number(kFirstYear, 1, 15);
  CMP.CLASE_PRE = "VIVI";
  CMP.COD_INTERES = "INT";
  EMP.EMPLEADO = "B1";
  EMP.TIPO_NOM = "Q";
  EMP.CLASE_NOM = "01";
  TNM.TIPO_NOM = "Q";
  TNM.SEG_DIVISOR = 2;
  TNM.SEG_FACTOR1 = 1000;
  TNM.SEG_FACTOR2 = 1;
}

void BM_generate_schedule(benchmark::State& state, int calendar_years) {
  const int installments = static_cast<int>(state.range(0));
  appdata::RunSession session;
  if (!session.open_database(database_with_calendar(calendar_years))) std::abort();
  set_up_loan(session, installments);
  SilentProgress progress;
  size_t rows = 0;
  for (auto _ : state) {
    schedule::Qli QLI;
    schedule::Qcp QCP;
    auto LOC = std::make_unique<schedule::Loc>();
    auto SQL_TEXT = std::make_unique<schedule::SqlText>();
    schedule::Schedule engine(session, QLI, QCP, *LOC, *SQL_TEXT, progress);
    const appdata::ReadSnapshot snapshot(session);  // as a run reads: one consistent view
    engine.generate_schedule();
    rows = QLI.count();
    benchmark::DoNotOptimize(rows);
  }
  session.close_database();
  state.counters["rows"] = static_cast<double>(rows);
  state.SetComplexityN(installments);
}

BENCHMARK_CAPTURE(BM_generate_schedule, calendar_2_years, 2)
    ->Arg(24)->Arg(120)->Arg(720)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_generate_schedule, calendar_30_years, 30)
    ->Arg(24)->Arg(120)->Arg(720)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
