// Small loans that pin down the schedule's decisions, each run on a real SQLite file and on
// the PostgreSQL server: the loan, its class, employee and payroll type, its ledger rows and
// its calendar go into the database, and the engine reads them back as a run does.
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/setup/schema.h"
#include "appdata/database.h"
#include "appdata/records.h"
#include "runtime/core/stop.h"
#include "schedule/schedule.h"
#include "schedule/testing/loan_fixture.h"
#include "testing/test_database.h"

namespace schedule {
namespace {

using voska_testing::TestDatabase;
using voska_testing::TestEngine;

// The loan's fields that the cases vary; the rest are those of an ordinary loan.
struct Loan {
  double valor = 1000000;
  int plazo = 360;
  int amortizacion = 30;
  const char* tipo_int = "V";
  double rate = 24;
  int dias_int = 30;
  double cuota = 100000;
  const char* calendario = "";
  const char* f_inicio = "2025-01-31";  // null: the column is NULL
  bool interest = true;                 // the loan's class has an interest code
};

struct Movement {
  int id;
  const char* fecha;
  const char* concepto;
  double valor;
  const char* tipo_mov = "C";
};

struct Period {
  const char* ano;
  const char* mes;
  const char* periodo;
  const char* inicio;
  const char* final;
};

// A row as the form shows it.
struct Shown {
  std::string fecha;  // ISO date
  int64_t V_K;
  int64_t V_I;
  double V_KC;
  double SALDO;
  std::string CONCEPTO = "";
  bool operator==(const Shown&) const = default;
};

struct Case {
  const char* name;
  Loan loan;
  const char* setup = "";  // run before the rows go in
  std::vector<Movement> ledger = {};
  std::vector<Period> calendar = {};
  // Expected: the first rows (all of them when `count` is their number), the number of rows,
  // the last row when not among the first, a piece of the one warning ("": none) and a piece
  // of the halt message ("": the schedule is built).
  std::vector<Shown> rows = {};
  size_t count = 0;
  std::optional<Shown> last = std::nullopt;
  const char* warning = "";
  const char* halt = "";
};

std::string number(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string literal(const char* text) { return text == nullptr ? "NULL" : "'" + std::string(text) + "'"; }

// The case's data as one script: a quincenal employee of class 01, loan L1, two loan classes.
std::string fixture_script(const Case& c) {
  const Loan& l = c.loan;
  std::string script = std::string(c.setup) +
      "INSERT INTO EMP (EMPLEADO, APELLIDOS, NOMBRES, TIPO_NOM, CLASE_NOM) VALUES ('E1', 'Prueba', 'Uno', 'Q', '01');"
      "INSERT INTO TNM (TIPO_NOM, SEG_DIVISOR, SEG_FACTOR1, SEG_FACTOR2) VALUES ('Q', 1, 1, 1);"
      "INSERT INTO CMP (CLASE_PRE, COD_INTERES) VALUES ('CINT', 'INT'), ('CSIN', NULL);"
      "INSERT INTO MSP (EMPLEADO, N_PRESTAMO, CLASE_PRE, F_INICIO, VALOR, DEBITOS, CREDITOS, PLAZO, AMORTIZACION,"
      " TIPO_INT, I, DIAS_INT, VLR_CUOTA, CALENDARIO) VALUES ('E1', 'L1', " +
      literal(l.interest ? "CINT" : "CSIN") + ", " + literal(l.f_inicio) + ", " + number(l.valor) + ", " +
      number(l.valor) + ", 0, " + std::to_string(l.plazo) + ", " + std::to_string(l.amortizacion) + ", " +
      literal(l.tipo_int) + ", " + number(l.rate) + ", " + std::to_string(l.dias_int) + ", " + number(l.cuota) +
      ", " + literal(l.calendario) + ");";
  // Movements go in in the case's order, which need not be the order of their IDs.
  for (const Movement& m : c.ledger) {
    script += "INSERT INTO LIB (ID, EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, VLR_PAGADO, ESTADO, TIPO_MOV) VALUES (" +
              std::to_string(m.id) + ", 'E1', 'L1', " + literal(m.fecha) + ", " + literal(m.concepto) + ", " +
              number(m.valor) + ", 0, 'A', " + literal(m.tipo_mov) + ");";
  }
  for (const Period& p : c.calendar) {
    script += "INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES ('Q', '01', " +
              literal(p.ano) + ", " + literal(p.mes) + ", " + literal(p.periodo) + ", " + literal(p.inicio) + ", " +
              literal(p.final) + ");";
  }
  return script;
}

Shown shown(const testing::Row& row) {
  const runtime::Ymd d = row.date;
  return Shown{d.year == 0 ? "" : runtime::iso_date(runtime::day_number(d.year, d.month, d.day)), row.V_K, row.V_I,
               row.V_KC, row.SALDO, row.CONCEPTO};
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void PrintTo(const Shown& s, std::ostream* os) {
  *os << "{" << s.fecha << " K " << s.V_K << " I " << s.V_I << " KC " << number(s.V_KC) << " SALDO "
      << number(s.SALDO) << " " << s.CONCEPTO << "}";
}

class Fidelity : public ::testing::TestWithParam<std::tuple<TestEngine, Case>> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(std::get<0>(GetParam()));
    if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
    ASSERT_TRUE(appdata::create_schema(db_->writer())) << "schema";
    db_->run(fixture_script(std::get<1>(GetParam())));
  }
  void TearDown() override {
    appdata::close_database();
    for (appdata::Table* table : appdata::all_tables()) table->clear();
  }

  // Loads the loan as the host and the form do, then builds the schedule; returns the halt
  // message (of the load or of the schedule), "" when the schedule was built.
  std::string build() {
    using namespace appdata;
    const runtime::Status opened = open_database(db_->target());
    EXPECT_TRUE(opened) << opened.message();
    for (Table* table : all_tables()) table->clear();
    MSP.EMPLEADO = "E1";
    MSP.N_PRESTAMO = "L1";
    EMP.EMPLEADO = "E1";
    TNM.TIPO_NOM = "Q";
    try {
      EXPECT_TRUE(get(MSP, MSP.MSPLLAVE) && get(EMP, EMP.EMPLLAVE) && get(TNM, TNM.TNMLLAVE));
      CMP.CLASE_PRE = MSP.CLASE_PRE.view();
      EXPECT_TRUE(get(CMP, CMP.CMPLLAVE));
      schedule_.generate_schedule();
    } catch (const runtime::Stopped& stopped) {
      return stopped.what();
    }
    return "";
  }

  std::unique_ptr<TestDatabase> db_;
  Qli QLI;
  Qcp QCP;
  Loc LOC;
  SqlText SQL_TEXT;
  testing::RecordingProgress progress_;
  Schedule schedule_{QLI, QCP, LOC, SQL_TEXT, progress_};
};

TEST_P(Fidelity, GivesTheExpectedSchedule) {
  const Case& c = std::get<1>(GetParam());
  const std::string halted = build();
  if (*c.halt != '\0') {
    EXPECT_NE(halted.find(c.halt), std::string::npos) << halted;
    return;
  }
  ASSERT_EQ(halted, "");
  std::vector<Shown> rows;
  for (const testing::Row& row : testing::rows_of(QLI)) rows.push_back(shown(row));
  EXPECT_EQ(rows.size(), c.count);
  const std::vector<Shown> first(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(std::min(rows.size(), c.rows.size())));
  EXPECT_EQ(first, c.rows);
  if (c.last && !rows.empty()) {
    EXPECT_EQ(rows.back(), *c.last);
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LE(rows[i - 1].fecha, rows[i].fecha) << "rows out of date order at " << i;
  }
  if (*c.warning == '\0') {
    EXPECT_TRUE(progress_.warnings.empty()) << progress_.warnings.front();
  } else {
    ASSERT_EQ(progress_.warnings.size(), 1u);
    EXPECT_NE(progress_.warnings[0].find(c.warning), std::string::npos) << progress_.warnings[0];
  }
}

const Case kCases[] = {
    // Past the planned two, the third turn stores no capital and applies no payment: its row
    // (its interest already in the debt) ends the schedule, and the warning names it.
    {.name = "TheTurnThatCannotAmortizeKeepsItsRow",
     .loan = {.plazo = 60, .cuota = 10000},
     .rows = {{"2025-01-31", 0, 20000, 10000, 1010000},
              {"2025-03-02", 0, 20200, 10200, 1020200},
              {"2025-04-01", 0, 20404, 10404, 1030604}},
     .count = 3,
     .warning = "cuota 3 (01/04/2025): la cuota no alcanza"},
    // No term and an installment below the interest: the debt grows until the interest of
    // installment 815 no longer fits its 11 digits; the 814 rows before it are the schedule.
    {.name = "AnAmountTooWideEndsTheProjection",
     .loan = {.plazo = 0, .cuota = 10000},
     .rows = {{"2025-01-31", 0, 20000, 10000, 1010000}},
     .count = 814,
     .last = Shown{"2091-11-11", 0, 98160884300, 98160874300, 5006205089317},
     .warning = "cuota 815: el interés"},
    // A ledger amount too wide is stored data that is wrong: the run halts.
    {.name = "ALedgerAmountTooWideHalts",
     .loan = {},
     .ledger = {{1, "2025-01-15", "AB", 123456789012}},
     .halt = "columna V_K"},
    // No start date: only the recorded movements are shown.
    {.name = "ALoanWithoutAStartDateProjectsNothing",
     .loan = {.f_inicio = nullptr},
     .ledger = {{1, "2025-01-15", "AB", 50000}},
     .rows = {{"2025-01-15", 50000, 0, 0, 0, "AB"}},
     .count = 1,
     .warning = "no tiene fecha de inicio"},
    // Yearly installments across 27 November 2738 (where six-digit day numbers would end)
    // with a ledger row between them, and a calendar whose period is open-ended: the rows keep
    // date order and the period's end, 9999-12-31, is read like any date.
    {.name = "DatesPast2738KeepTheirOrder",
     .loan = {.plazo = 4 * 365, .amortizacion = 365, .cuota = 250000, .f_inicio = "2736-01-15", .interest = false},
     .ledger = {{1, "2738-12-01", "AB", 100000}},
     .calendar = {{"2736", "01", "01", "2736-01-01", "9999-12-31"}},
     .rows = {{"2736-01-15", 250000, 0, 0, 750000},
              {"2737-01-14", 250000, 0, 0, 500000},
              {"2738-01-14", 250000, 0, 0, 250000},
              {"2738-12-01", 100000, 0, 0, 0, "AB"},
              {"2739-01-14", 250000, 0, 0, 0}},
     .count = 5},
    // The fourth installment would fall on 31 May 10000: the projection ends before it.
    {.name = "AProjectionPastTheLastAcceptedDateEnds",
     .loan = {.plazo = 0, .amortizacion = 365, .f_inicio = "9997-06-01", .interest = false},
     .rows = {{"9997-06-01", 100000, 0, 0, 900000},
              {"9998-06-01", 100000, 0, 0, 800000},
              {"9999-06-01", 100000, 0, 0, 700000}},
     .count = 3,
     .warning = "cuota 4: su fecha pasaría del 31/12/9999"},
    // Dates outside 1000-01-01 to 9999-12-31 are refused, naming the row that holds them.
    {.name = "ALedgerDateOutsideTheAcceptedRangeIsRefused",
     .loan = {},
     .ledger = {{1, "0999-12-31", "AB", 100000}},
     .halt = "LIB.FECHA (ID = '1', EMPLEADO = 'E1', N_PRESTAMO = 'L1', FECHA = '0999-12-31'): la fecha «0999-12-31» "
             "está fuera del rango admitido"},
    {.name = "AStartDateOutsideTheAcceptedRangeIsRefused",
     .loan = {.f_inicio = "0999-12-31"},
     .halt = "MSP.F_INICIO (EMPLEADO = 'E1', N_PRESTAMO = 'L1'): la fecha «0999-12-31» está fuera del rango admitido"},
    // Five capital movements of one date, recorded in the order of their IDs but stored in
    // another, in a ledger without the index: the row shows the last recorded (ID 5), the
    // projection takes the first (ID 1).
    {.name = "MovementsOfOneDateFollowTheOrderTheyWereRecorded",
     .loan = {.valor = 300000, .plazo = 90, .cuota = 110000},
     .setup = "DROP INDEX LIB_PRESTAMO;",
     .ledger = {{5, "2025-01-15", "M5", 50000},
                {3, "2025-01-15", "M3", 30000},
                {1, "2025-01-15", "M1", 10000},
                {4, "2025-01-15", "M4", 40000},
                {2, "2025-01-15", "M2", 20000}},
     .rows = {{"2025-01-15", 50000, 0, 0, 0, "M5"},
              {"2025-01-31", 104000, 6000, 0, 186000},
              {"2025-03-02", 106280, 3720, 0, 79720},
              {"2025-04-01", 79720, 1594, 0, 0}},
     .count = 4},
    // The payment of the second turn leaves a debt of 0.4999999999999998 in binary, 0.5 once
    // its 15 significant digits are kept, as the capital column would store it: not paid, so
    // the projection goes on (until the installment cannot amortize the loan).
    {.name = "TheBalanceStopRoundsLikeTheStoredAmounts",
     .loan = {.valor = 0.6, .plazo = 90, .rate = 1200, .cuota = 0.55},
     .ledger = {{1, "2025-02-15", "AB", 1}},
     .rows = {{"2025-01-31", 0, 1, 0.44999999999999996, 1.0499999999999998},
              {"2025-02-15", 1, 0, 0, 0, "AB"},
              {"2025-03-02", 0, 1, 0.44999999999999996, 0.4999999999999998},
              {"2025-04-01", 0, 1, 0.44999999999999996, 0.9499999999999997},
              {"2025-05-01", 0, 1, 0.44999999999999996, 1.3999999999999995}},
     .count = 5,
     .warning = "cuota 4"},
};

INSTANTIATE_TEST_SUITE_P(
    Schedule, Fidelity,
    ::testing::Combine(::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres), ::testing::ValuesIn(kCases)),
    [](const ::testing::TestParamInfo<std::tuple<TestEngine, Case>>& param_info) {
      return std::string(std::get<1>(param_info.param).name) + "_" +
             voska_testing::engine_name(std::get<0>(param_info.param));
    });

}  // namespace
}  // namespace schedule
