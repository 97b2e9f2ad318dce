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
#include "appdata/run_session.h"
#include "runtime/core/stop.h"
#include "schedule/schedule.h"
#include "testing/schedule_loan_fixture.h"
#include "testing/test_database.h"

namespace schedule {
namespace {

using voska_testing::TestDatabase;
using voska_testing::TestEngine;

// The loan's fields that the cases vary; the rest are those of an ordinary loan.
struct Loan {
  double valor = 1000000;
  double creditos = 0;  // the outstanding balance is valor minus creditos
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
      number(l.valor) + ", " + number(l.creditos) + ", " + std::to_string(l.plazo) + ", " + std::to_string(l.amortizacion) + ", " +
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

Shown shown(const voska_testing::Row& row) {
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
    ASSERT_TRUE(app::setup::create_schema(db_->writer())) << "schema";
    db_->run(fixture_script(std::get<1>(GetParam())));
  }
  void TearDown() override {
    session.close_database();
    for (appdata::Table* table : session.tables()) table->clear();
  }

  // Loads the loan as the host and the form do, then builds the schedule; returns the halt
  // message (of the load or of the schedule), "" when the schedule was built.
  std::string build() {
    using appdata::get;
    const runtime::Status opened = session.open_database(db_->target());
    EXPECT_TRUE(opened) << opened.message();
    for (appdata::Table* table : session.tables()) table->clear();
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
  appdata::RunSession session;
  appdata::LoanMaster& MSP = session.MSP;
  appdata::Employee& EMP = session.EMP;
  appdata::LoanClass& CMP = session.CMP;
  appdata::PayrollType& TNM = session.TNM;
  Qli QLI;
  Qcp QCP;
  Loc LOC;
  SqlText SQL_TEXT;
  voska_testing::RecordingProgress progress_;
  Schedule schedule_{session, QLI, QCP, LOC, SQL_TEXT, progress_};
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
  for (const voska_testing::Row& row : voska_testing::rows_of(QLI)) rows.push_back(shown(row));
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
    // Loan F-1: 1,000,000 at 36 % a year under mode "A", installments of 10,000 every 30 days
    // on the 30-day calendar from 31 January 2024, one planned; the ledger holds a payment of
    // 900,000 dated 15 June 2024 (and the master credits it: balance 100,000). The figures were
    // worked out apart from voska, with a small model of the turn's rules in Python run once
    // (the rate of a turn is 36 / 100 / 360 x 30 = 0.03):
    //   turns 1-5 (31/01, 02/03, 02/04, 02/05, 02/06): interest 3 % of the debt, above the
    //     installment, so capital 0 and the excess capitalized: 1,000,000 -> 1,020,000 ->
    //     1,040,600 -> 1,061,818 -> 1,083,673 (31,854.54 rounds to 31,855) -> 1,106,183;
    //   turn 6 (02/07) takes the payment of 15/06: 1,106,183 - 900,000 = 206,183, interest
    //     6,185 (6,185.49), capital 3,815, balance 202,368;
    //   then capital grows each turn until the 38th installment, on 28/02/2027 (02/02 plus the
    //     28 days of February moved back to its end), pays the last 5,911: balance 0.
    // 38 projected rows and the ledger row; past the planned count the turns of capital 0
    // before the payment do not end the projection, since the payment waits to be applied.
    {.name = "APaymentWaitingInTheLedgerKeepsTheProjectionGoing",
     .loan = {.creditos = 900000, .plazo = 30, .tipo_int = "A", .rate = 36, .cuota = 10000, .calendario = "C",
              .f_inicio = "2024-01-31"},
     .ledger = {{1, "2024-06-15", "AB", 900000}},
     .rows = {{"2024-01-31", 0, 30000, 20000, 1020000}, {"2024-03-02", 0, 30600, 20600, 1040600},
              {"2024-04-02", 0, 31218, 21218, 1061818}, {"2024-05-02", 0, 31855, 21855, 1083673},
              {"2024-06-02", 0, 32510, 22510, 1106183}, {"2024-06-15", 900000, 0, 0, 0, "AB"},
              {"2024-07-02", 3815, 6185, 0, 202368},    {"2024-08-02", 3929, 6071, 0, 198439},
              {"2024-09-02", 4047, 5953, 0, 194392},    {"2024-10-02", 4168, 5832, 0, 190224},
              {"2024-11-02", 4293, 5707, 0, 185931},    {"2024-12-02", 4422, 5578, 0, 181509},
              {"2025-01-02", 4555, 5445, 0, 176954},    {"2025-02-02", 4691, 5309, 0, 172263},
              {"2025-02-28", 4832, 5168, 0, 167431},    {"2025-03-30", 4977, 5023, 0, 162454},
              {"2025-04-30", 5126, 4874, 0, 157328},    {"2025-05-30", 5280, 4720, 0, 152048},
              {"2025-06-30", 5439, 4561, 0, 146609},    {"2025-07-30", 5602, 4398, 0, 141007},
              {"2025-08-30", 5770, 4230, 0, 135237},    {"2025-09-30", 5943, 4057, 0, 129294},
              {"2025-10-30", 6121, 3879, 0, 123173},    {"2025-11-30", 6305, 3695, 0, 116868},
              {"2025-12-30", 6494, 3506, 0, 110374},    {"2026-01-30", 6689, 3311, 0, 103685},
              {"2026-03-02", 6889, 3111, 0, 96796},     {"2026-04-02", 7096, 2904, 0, 89700},
              {"2026-05-02", 7309, 2691, 0, 82391},     {"2026-06-02", 7528, 2472, 0, 74863},
              {"2026-07-02", 7754, 2246, 0, 67109},     {"2026-08-02", 7987, 2013, 0, 59122},
              {"2026-09-02", 8226, 1774, 0, 50896},     {"2026-10-02", 8473, 1527, 0, 42423},
              {"2026-11-02", 8727, 1273, 0, 33696},     {"2026-12-02", 8989, 1011, 0, 24707},
              {"2027-01-02", 9259, 741, 0, 15448},      {"2027-02-02", 9537, 463, 0, 5911},
              {"2027-02-28", 5911, 177, 0, 0}},
     .count = 39},
    // The same loan with a payment of 50,000: its turn (02/07) still leaves interest above the
    // installment (1,106,183 - 50,000 = 1,056,183; 3 % is 31,685), and the next turn, with no
    // payment left to wait for, cannot amortize: the projection ends there, warned.
    {.name = "AWaitingPaymentTooSmallStillEndsWithTheWarningAfterItsTurn",
     .loan = {.creditos = 50000, .plazo = 30, .tipo_int = "A", .rate = 36, .cuota = 10000, .calendario = "C",
              .f_inicio = "2024-01-31"},
     .ledger = {{1, "2024-06-15", "AB", 50000}},
     .rows = {{"2024-01-31", 0, 30000, 20000, 1020000}, {"2024-03-02", 0, 30600, 20600, 1040600},
              {"2024-04-02", 0, 31218, 21218, 1061818}, {"2024-05-02", 0, 31855, 21855, 1083673},
              {"2024-06-02", 0, 32510, 22510, 1106183}, {"2024-06-15", 50000, 0, 0, 0, "AB"},
              {"2024-07-02", 0, 31685, 21685, 1077868}, {"2024-08-02", 0, 32336, 22336, 1100204}},
     .count = 8,
     .warning = "cuota 7 (02/08/2024): la cuota no alcanza"},
    // Two payments: 500,000 on 20/04 (taken on 02/05: 1,061,818 - 500,000 = 561,818, interest
    // 16,855, still above the installment) and 450,000 on 10/09 (taken on 02/10: 598,210 -
    // 450,000 = 148,210, interest 4,446, capital 5,554). The turns between them store no
    // capital and apply nothing, but the second payment waits: the loan is paid on 02/05/2026
    // (28 projected rows, the same model as above).
    {.name = "TwoWaitingPaymentsAreEachTakenInTheirTurn",
     .loan = {.creditos = 950000, .plazo = 30, .tipo_int = "A", .rate = 36, .cuota = 10000, .calendario = "C",
              .f_inicio = "2024-01-31"},
     .ledger = {{1, "2024-04-20", "AB", 500000}, {2, "2024-09-10", "AB", 450000}},
     .rows = {{"2024-01-31", 0, 30000, 20000, 1020000}, {"2024-03-02", 0, 30600, 20600, 1040600},
              {"2024-04-02", 0, 31218, 21218, 1061818}, {"2024-04-20", 500000, 0, 0, 0, "AB"},
              {"2024-05-02", 0, 16855, 6855, 568673},   {"2024-06-02", 0, 17060, 7060, 575733},
              {"2024-07-02", 0, 17272, 7272, 583005},   {"2024-08-02", 0, 17490, 7490, 590495},
              {"2024-09-02", 0, 17715, 7715, 598210},   {"2024-09-10", 450000, 0, 0, 0, "AB"},
              {"2024-10-02", 5554, 4446, 0, 142656},    {"2024-11-02", 5720, 4280, 0, 136936}},
     .count = 30,
     .last = Shown{"2026-05-02", 8720, 262, 0, 0}},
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
