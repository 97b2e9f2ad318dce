// The data module's per-installment work on the sample company: one calendar statement read
// up to the matching period plus one deduction get by key, as the projection does each turn.
// SQLite always; PostgreSQL when VOSKA_TEST_PG_URL is set (scripts/servers/postgres.sh).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "appdata/database.h"
#include "app/setup/initialise.h"
#include "appdata/run_session.h"
#include "appdata/sql_utility.h"
#include "runtime/sql/connection.h"

namespace {

// The static makes the sample database once per process, however many benchmarks ask for it. A
// file left by an earlier run is removed first, so setup starts from nothing.
std::string sqlite_sample() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "voska_data_bench.db").string();
    std::filesystem::remove(p);
    if (!app::setup::initialise_database(p, {.sample = true})) std::abort();
    return p;
  }();
  return path;
}

// An empty result tells the benchmarks to skip. The variable is tested before the static is
// initialised, so no server is contacted without it.
std::string postgres_sample() {
  const char* url = std::getenv("VOSKA_TEST_PG_URL");
  if (url == nullptr) return "";
  static const std::string target = [url] {
    std::string base = url;
    auto admin = runtime::sql::open_connection(base, runtime::sql::OpenMode::kReadWrite);
    // The sample lives in a schema of its own, dropped and made again in each process, so
    // leftovers from an earlier run are not measured.
    if (!admin || !(*admin)->execute_script("DROP SCHEMA IF EXISTS voska_bench CASCADE; CREATE SCHEMA voska_bench"))
      std::abort();
    // The option joins the URL with ? or, if it already has parameters, with &. The %3D is an
    // encoded equals sign; the setting makes unqualified table names resolve to voska_bench.
    std::string t = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3Dvoska_bench";
    if (!app::setup::initialise_database(t, {.sample = true})) std::abort();
    return t;
  }();
  return target;
}

// One projection turn's lookups for the date `day` of employee 1005's quincenal calendar.
void period_lookup(appdata::RunSession& session, runtime::DayNumber day) {
  using appdata::FNSQLFMT;
  appdata::PayrollCalendar& CPR = session.CPR;
  appdata::PeriodDeduction& PCD = session.PCD;
  std::string year = std::to_string(runtime::year_of(day));
  std::string text = "SELECT * FROM CPR  WHERE  CPR.TIPO_NOM = " + FNSQLFMT("Q") + " AND " + " CPR.CLASE_NOM = " +
                     FNSQLFMT("01") + " AND " + " CPR.Ano >= " + FNSQLFMT(year) + " ORDER BY CPR.MES,CPR.PERIODO";
  if (!appdata::sql(CPR, text)) std::abort();
  // Later years can come before the wanted one, as the sort has no year, so each row is tested by
  // its dates. Both ends of the period count as inside it.
  while (session.ACCESS_CPR.next() == 0) {
    if (CPR.F_INICIO <= day && CPR.F_FINAL >= day) break;
  }
  PCD.clear();
  PCD.TIPO_NOM = "Q";
  PCD.CLASE_NOM = "01";
  PCD.EMPLEADO = "1005";
  PCD.N_PRESTAMO = "P-BENCH-720";
  PCD.ANO = CPR.Ano.view();
  PCD.MES = CPR.MES.view();
  PCD.PERIODO = CPR.PERIODO.view();
  benchmark::DoNotOptimize(appdata::get(PCD, PCD.PCDLLAVE));
}

void BM_PeriodLookup(benchmark::State& state, std::string (*sample)()) {
  // Called before the timed loop, so building the sample is not part of the measurement.
  std::string target = sample();
  if (target.empty()) {
    state.SkipWithError("VOSKA_TEST_PG_URL is not set");
    return;
  }
  appdata::RunSession session;
  if (!session.open_database(target)) std::abort();
  // Dates of the 720-installment loan, spread over its thirty years.
  runtime::DayNumber first = runtime::day_number(2025, 1, 15);
  int64_t turn = 0;
  // Steps 15 days a turn and wraps after 720 turns: 720 * 15 = 10800, whose remainder is 0, so
  // turn 720 is back at the first date.
  for (auto _ : state) period_lookup(session, first + static_cast<runtime::DayNumber>((turn++ * 15) % 10800));
  session.close_database();
}

void BM_GetByKey(benchmark::State& state, std::string (*sample)()) {
  std::string target = sample();
  if (target.empty()) {
    state.SkipWithError("VOSKA_TEST_PG_URL is not set");
    return;
  }
  appdata::RunSession session;
  if (!session.open_database(target)) std::abort();
  for (auto _ : state) {
    // get loads the row into the record that holds the key, so both are set up again for each
    // iteration.
    session.CMP.clear();
    session.CMP.CLASE_PRE = "LIBR";
    benchmark::DoNotOptimize(appdata::get(session.CMP, session.CMP.CMPLLAVE));
  }
  session.close_database();
}

BENCHMARK_CAPTURE(BM_PeriodLookup, sqlite, sqlite_sample)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PeriodLookup, postgres, postgres_sample)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetByKey, sqlite, sqlite_sample)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetByKey, postgres, postgres_sample)->Unit(benchmark::kMicrosecond);

}  // namespace
