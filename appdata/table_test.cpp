// The data module on both engines: every test body runs against a real SQLite file and a real
// PostgreSQL server alike.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "appdata/database.h"
#include "app/setup/initialise.h"
#include "appdata/run_session.h"
#include "appdata/sql_utility.h"
#include "testing/session_records.h"
#include "testing/test_database.h"
#include "runtime/core/stop.h"
#include "runtime/sql/error_state.h"

namespace appdata {
namespace {

using voska_testing::TestDatabase;
using voska_testing::TestEngine;

// The rows are shaped for particular tests. The ledger rows of loan P-1 go in as March, January,
// February, so that date order can come from the sort alone. CALA and P-NULL leave columns NULL,
// and the calendar repeats month 01 period 01 in three years for the same type. The totals of five
// LIB rows and six CPR rows are asserted in several tests, so a row added here means changing
// those numbers too.
constexpr const char* kFixture = R"sql(
INSERT INTO CMP (CLASE_PRE, DESCRIPCION, COD_INTERES, COD_SEGURO, MIN_SEGURO)
  VALUES ('LIBR', 'Préstamo de libre inversión', 'INT', 'SEG', 2000000.5);
INSERT INTO CMP (CLASE_PRE) VALUES ('CALA');
INSERT INTO EMP (EMPLEADO, APELLIDOS, NOMBRES, TIPO_NOM, CLASE_NOM)
  VALUES ('1001', 'Gómez Restrepo', 'Carlos Andrés', 'Q', '01');
INSERT INTO TNM (TIPO_NOM, SEG_DIVISOR, SEG_FACTOR1, SEG_FACTOR2) VALUES ('Q', 2, 1000, 1);
INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, VLR_PAGADO, VAL_POR, ESTADO, TIPO_MOV, VLR_ALTERNO)
  VALUES ('1001', 'P-1', '2024-03-08', '03041', 1000000, 1000000, '', 'A', 'C', 0),
         ('1001', 'P-1', '2024-01-15', '0301', 230000.25, 230000.25, '', 'A', 'C', 0),
         ('1001', 'P-1', '2024-02-29', '0301', 320000, 0, 'P', 'A', 'C', 240500),
         ('1002', 'P-9', '2024-01-01', '0301', 1, 1, '', 'A', 'C', 0);
INSERT INTO LIB (EMPLEADO, N_PRESTAMO) VALUES ('1003', 'P-NULL');
INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL)
  VALUES ('Q', '01', '2024', '01', '01', '2024-01-01', '2024-01-15'),
         ('Q', '01', '2024', '01', '02', '2024-01-16', '2024-01-31'),
         ('Q', '01', '2025', '01', '01', '2025-01-01', '2025-01-15'),
         ('Q', '01', '2024', '02', '03', '2024-02-01', '2024-02-15'),
         ('Q', '01', '2023', '01', '01', '2023-01-01', '2023-01-15'),
         ('M', '01', '2024', '01', '01', '2024-01-01', '2024-01-31');
INSERT INTO PCD (TIPO_NOM, CLASE_NOM, EMPLEADO, N_PRESTAMO, ANO, MES, PERIODO, VLR_ANTERIOR, VLR_ACTUAL, VLR_INTERES)
  VALUES ('Q', '01', '1001', 'P-1', '2024', '01', '02', 230000, 463450, 86550);
)sql";

// Both values become SQL literals through FNSQLFMT. Sorting by ID after FECHA keeps entries of one
// date in a fixed order. For 1001 and P-1 it gives three rows: 2024-01-15, 2024-02-29 and
// 2024-03-08.
std::string ledger_statement(std::string_view employee, std::string_view loan) {
  return "SELECT * FROM LIB  WHERE  LIB.EMPLEADO = " + FNSQLFMT(employee) + " AND " +
         " LIB.N_PRESTAMO = " + FNSQLFMT(loan) + " ORDER BY LIB.FECHA,LIB.ID";
}

// The year is a lower bound and takes no part in the sort. For Q, 01, 2024 four fixture rows
// match: 01/01 of 2024 and of 2025, then 01/02 and 02/03 of 2024. A reader that wants one date has
// to compare the rows' own dates.
std::string calendar_statement(std::string_view type, std::string_view payroll_class, std::string_view year) {
  return "SELECT * FROM CPR  WHERE  CPR.TIPO_NOM = " + FNSQLFMT(type) + " AND " + " CPR.CLASE_NOM = " +
         FNSQLFMT(payroll_class) + " AND " + " CPR.Ano >= " + FNSQLFMT(year) + " ORDER BY CPR.MES,CPR.PERIODO";
}

// Runs `action` and returns the halt message, or "" when it did not halt.
std::string halt_message(const std::function<void()>& action) {
  // Other exceptions than Stopped pass through, so an unexpected failure is reported by the test
  // framework and is not taken for a halt.
  try {
    action();
  } catch (const runtime::Stopped& stopped) {
    return stopped.what();
  }
  return "";
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which the bytes of accented letters have where char is signed.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Each test gets a database of its own, on the engine given by the parameter, with the fixture
// rows in it and the session already open. Tests may therefore drop tables or add rows without
// disturbing one another.
class DataModuleTest : public ::testing::TestWithParam<TestEngine>, protected voska_testing::SessionRecords {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam());
    // GTEST_SKIP returns from SetUp at once, so no tables are created and the test body does not
    // run when the engine cannot be used.
    if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
    // The tables come from the application's own setup and must exist before kFixture inserts into
    // them. The session is opened last, so it finds both tables and rows.
    ASSERT_TRUE(app::setup::initialise_database(db_->target(), {}).is_ok());
    db_->run(kFixture);
    open();
  }
  // The framework calls this even after a SetUp that skipped or failed, so the session may be
  // closed here without having been opened.
  void TearDown() override { session.close_database(); }
  void open() {
    // Also called by tests that closed the session to change tables. A failed ASSERT leaves this
    // helper alone, not its caller; at the end of SetUp it still keeps the test body from running.
    runtime::Status opened = session.open_database(db_->target());
    ASSERT_TRUE(opened.is_ok()) << opened.message();
  }
  // Counts rows through the fixture's own connection, independent of the module under test.
  int64_t count_rows(const std::string& table) {
    // The table name is spliced in as it stands, so callers pass a plain name from the schema.
    auto cursor = db_->writer().query("SELECT COUNT(*) FROM " + table);
    EXPECT_TRUE(cursor.is_ok()) << cursor.message();
    // The cursor must be moved onto the single COUNT row before its value is read. The outer star
    // unwraps the result of the step and the inner one the cursor.
    EXPECT_TRUE(*(*cursor)->next());
    return std::stoll(std::string((*cursor)->value(0).text));
  }

  // Destroyed with the fixture object, after TearDown has run, so the session lets go of its
  // connection before the database object goes away.
  std::unique_ptr<TestDatabase> db_;
};

// The record itself carries the key: the test clears it, fills the key field and calls get, which
// searches by that field and loads the row into the same record. A hit leaves the error code at
// kNone, a miss at kRecordNotFound.
TEST_P(DataModuleTest, GetByKeyLoadsTheRowOrReportsNoneFound) {
  CMP.clear();
  CMP.CLASE_PRE = "LIBR ";  // trailing blanks do not count
  ASSERT_TRUE(get(CMP, CMP.CMPLLAVE));
  EXPECT_EQ(errors.code(), runtime::sql::ErrorCode::kNone);
  EXPECT_EQ(CMP.DESCRIPCION.str(), "Préstamo de libre inversión");
  EXPECT_EQ(CMP.COD_INTERES.str(), "INT");
  EXPECT_DOUBLE_EQ(CMP.MIN_SEGURO, 2000000.5);

  // NULL columns read as the cleared values.
  CMP.clear();
  CMP.CLASE_PRE = "CALA";
  ASSERT_TRUE(get(CMP, CMP.CMPLLAVE));
  EXPECT_EQ(CMP.DESCRIPCION.str(), "");
  EXPECT_TRUE(CMP.COD_SEGURO.blank());
  EXPECT_EQ(CMP.MIN_SEGURO, 0);

  CMP.clear();
  CMP.CLASE_PRE = "libr";  // case counts
  EXPECT_FALSE(get(CMP, CMP.CMPLLAVE));
  EXPECT_EQ(errors.code(), runtime::sql::ErrorCode::kRecordNotFound);
  EXPECT_FALSE(errors.text().empty());
  // The text of the miss quotes the value searched for, in the case it was given.
  EXPECT_NE(errors.file_text().find("CLASE_PRE = 'libr'"), std::string::npos) << errors.file_text();
  EXPECT_TRUE(CMP.DESCRIPCION.blank());
}

TEST_P(DataModuleTest, GetByTheSevenFieldDeductionKey) {
  // Clears the whole record first, so that no value loaded by an earlier get can pass for the
  // result of the next. Only the period varies: the fixture holds 02, while 01 and 03 miss.
  auto fill = [this](std::string_view period) {
    PCD.clear();
    PCD.TIPO_NOM = "Q";
    PCD.CLASE_NOM = "01";
    PCD.EMPLEADO = "1001";
    PCD.N_PRESTAMO = "P-1";
    PCD.ANO = "2024";
    PCD.MES = "01";
    PCD.PERIODO = period;
  };
  fill("02");
  ASSERT_TRUE(get(PCD, PCD.PCDLLAVE));
  // From the fixture row: 463450 - 230000 = 233450.
  EXPECT_DOUBLE_EQ(PCD.VLR_ACTUAL - PCD.VLR_ANTERIOR, 233450);
  EXPECT_DOUBLE_EQ(PCD.VLR_INTERES, 86550);
  fill("01");
  EXPECT_FALSE(get(PCD, PCD.PCDLLAVE));
  EXPECT_EQ(PCD.VLR_INTERES, 0);
  // The text of a miss names the key as it was searched, even when it is read after the
  // record has moved on.
  fill("03");
  EXPECT_EQ(errors.file_text(),
            "PCD: no hay registro con TIPO_NOM = 'Q', CLASE_NOM = '01', EMPLEADO = '1001', N_PRESTAMO = 'P-1', "
            "ANO = '2024', MES = '01', PERIODO = '01' (PCDLLAVE)");
  EXPECT_FALSE(get(PCD, PCD.PCDLLAVE));  // a later miss replaces it
  EXPECT_NE(errors.file_text().find("PERIODO = '03'"), std::string::npos) << errors.file_text();
  errors.clear();
  EXPECT_EQ(errors.file_text(), "");
}

// The probe looks at the first `count` fields of the key. False means that no row has those
// values, so a get would be wasted; true means only that a row may exist. Period 07 is in no row,
// so a get would miss in each of these cases, yet several expect true.
TEST_P(DataModuleTest, AProbeByTheKeysFirstFieldsSaysWhenNoGetCanFindARow) {
  auto fill = [this](std::string_view employee, std::string_view loan, std::string_view year) {
    PCD.clear();
    PCD.TIPO_NOM = "Q";
    PCD.CLASE_NOM = "01";
    PCD.EMPLEADO = employee;
    PCD.N_PRESTAMO = loan;
    PCD.ANO = year;
    PCD.MES = "01";
    PCD.PERIODO = "07";
  };
  struct Case { const char* employee; std::string_view loan; const char* year; size_t count; bool may_hold; };
  // The fields are counted in key order: type, class, employee, loan, year. With year 2025 a count
  // of 5 includes the year and gives false, as the one row is of 2024; a count of 4 leaves the
  // year out and gives true. The loan holding a NUL also gives true, although the get further down
  // finds nothing for it. Its length is explicit because a plain literal would end at the NUL.
  const Case cases[] = {
      {"1001", "P-1", "2024", 5, true},   {"1001", "P-1", "2025", 5, false},  {"1001", "P-1", "2025", 4, true},
      {"1002", "P-1", "2024", 5, false},  {"1001", "P-1  ", "2024", 5, true},  // bound as a get binds it
      {"1001", "p-1", "2024", 5, false},  {"1001", std::string_view("P\0", 2), "2024", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.employee) + "/" + std::string(c.loan) + "/" + c.year + "/" + std::to_string(c.count));
    fill(c.employee, c.loan, c.year);
    EXPECT_EQ(PCD.may_hold(PCD.PCDLLAVE, c.count), c.may_hold);
  }
  // Without asking, a miss sets what a get that finds no row sets, and leaves the record.
  fill("1001", "P-1", "2025");
  // A real miss supplies the expected code and texts. The errors are then cleared, so that
  // report_not_found has to set them again by itself.
  ASSERT_FALSE(get(PCD, PCD.PCDLLAVE));
  const runtime::sql::ErrorCode code = errors.code();
  const std::string text = errors.text();
  const std::string file_text = errors.file_text();
  errors.clear();
  // A mark that clearing the record would reset to 0; finding it still at 5 shows that the report
  // left the fields alone.
  PCD.VLR_INTERES = 5;
  PCD.report_not_found(PCD.PCDLLAVE);
  EXPECT_EQ(errors.code(), code);
  EXPECT_EQ(errors.text(), text);
  EXPECT_EQ(errors.file_text(), file_text);
  EXPECT_EQ(PCD.VLR_INTERES, 5);
  // A key that holds a NUL is told as a get tells it.
  fill("1001", std::string_view("P\0", 2), "2024");
  ASSERT_FALSE(get(PCD, PCD.PCDLLAVE));
  const std::string nul_text = errors.file_text();
  errors.clear();
  PCD.report_not_found(PCD.PCDLLAVE);
  EXPECT_EQ(errors.code(), runtime::sql::ErrorCode::kRecordNotFound);
  EXPECT_EQ(errors.file_text(), nul_text);
}

TEST_P(DataModuleTest, LedgerStatementReadsRowsInDateOrderWithDatesAsDayNumbers) {
  for (int round = 0; round < 2; ++round) {  // the second round reuses the prepared statement
    SCOPED_TRACE(round);
    ASSERT_TRUE(sql(LIB, ledger_statement("1001", "P-1")));
    // next() returns 0 when it has loaded a row into LIB and another value at the end of the rows.
    ASSERT_EQ(ACCESS_LIB.next(), 0);
    EXPECT_EQ(LIB.FECHA, runtime::day_number(2024, 1, 15));
    EXPECT_DOUBLE_EQ(LIB.VALOR, 230000.25);
    EXPECT_EQ(LIB.CONCEPTO.str(), "0301");
    ASSERT_EQ(ACCESS_LIB.next(), 0);
    EXPECT_EQ(LIB.FECHA, runtime::day_number(2024, 2, 29));
    EXPECT_EQ(LIB.VAL_POR.str(), "P");
    EXPECT_DOUBLE_EQ(LIB.VLR_ALTERNO, 240500);
    EXPECT_EQ(LIB.VLR_PAGADO, 0);
    ASSERT_EQ(ACCESS_LIB.next(), 0);
    EXPECT_EQ(LIB.FECHA, runtime::day_number(2024, 3, 8));
    EXPECT_EQ(LIB.CONCEPTO.str(), "03041");
    EXPECT_NE(ACCESS_LIB.next(), 0);
    EXPECT_NE(ACCESS_LIB.next(), 0);  // and stays at the end
  }

  ASSERT_TRUE(sql(LIB, ledger_statement("1003", "P-NULL")));
  // Values are planted between the statement and the first row, so the zeros below can come only
  // from the NULL columns having been read.
  LIB.FECHA = 123456;
  LIB.VALOR = 9;
  ASSERT_EQ(ACCESS_LIB.next(), 0);
  EXPECT_EQ(LIB.FECHA, 0);
  EXPECT_EQ(LIB.VALOR, 0);
  EXPECT_TRUE(LIB.ESTADO.blank());
  EXPECT_NE(ACCESS_LIB.next(), 0);

  // A statement that matches nothing is no error: sql succeeds and the first next() reports the
  // end.
  ASSERT_TRUE(sql(LIB, ledger_statement("1001", "P-2")));
  EXPECT_NE(ACCESS_LIB.next(), 0);
}

TEST_P(DataModuleTest, DatesReadAsTheDatabasesOwnJulianDayNumbers) {
  // The ends of the accepted range, and the days where six-digit day numbers once ended.
  db_->run("INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES"
           " ('J', '01', '1000', '01', '01', '1000-01-01', '9999-12-31'),"
           " ('J', '01', '2738', '11', '01', '2738-11-27', '2738-11-28')");
  // Each engine's own count: SQLite's julianday() is taken at midnight, half a day before the
  // noon that starts a Julian day.
  const std::string julian = GetParam() == TestEngine::kSqlite ? "CAST(julianday(D) + 0.5 AS INTEGER)"
                                                               : "CAST(to_char(D, 'J') AS INTEGER)";
  // Puts the column name in place of the first capital D of the template. The search is
  // case-sensitive, so the d of julianday is passed over; a template with an earlier capital D
  // would be spoilt.
  auto with = [&](const char* column) {
    std::string text = julian;
    text.replace(text.find('D'), 1, column);
    return text;
  };
  auto cursor = db_->writer().query("SELECT " + with("F_INICIO") + ", " + with("F_FINAL") +
                                    " FROM CPR WHERE TIPO_NOM = 'J' ORDER BY Ano");
  ASSERT_TRUE(cursor) << cursor.message();
  ASSERT_TRUE(sql(CPR, "SELECT * FROM CPR WHERE CPR.TIPO_NOM = 'J' ORDER BY CPR.Ano"));
  int rows = 0;
  // Two cursors move in step, the engine's count on the fixture's connection and the module's on
  // the session's. Both are ordered by year, so the rows pair up.
  while (*(*cursor)->next()) {
    ASSERT_EQ(ACCESS_CPR.next(), 0);
    EXPECT_EQ(CPR.F_INICIO, std::stol(std::string((*cursor)->value(0).text))) << CPR.Ano.str();
    EXPECT_EQ(CPR.F_FINAL, std::stol(std::string((*cursor)->value(1).text))) << CPR.Ano.str();
    ++rows;
  }
  // Without this count, a query that returned no rows would skip the loop and pass.
  EXPECT_EQ(rows, 2);
  EXPECT_NE(ACCESS_CPR.next(), 0);
}

TEST_P(DataModuleTest, CalendarReadingStopsAtTheFirstMatchAndTheConnectionGoesOn) {
  // Each turn leaves its cursor part way through the rows, so the second and third turns show that
  // a new statement can follow an unfinished one.
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    ASSERT_TRUE(sql(CPR, calendar_statement("Q", "01", "2024")));
    // Ordered by month and period only: 2024-01-01 and 2025-01-01 come before 2024-01-02.
    ASSERT_EQ(ACCESS_CPR.next(), 0);
    EXPECT_EQ(CPR.MES.str(), "01");
    EXPECT_EQ(CPR.PERIODO.str(), "01");
    ASSERT_EQ(ACCESS_CPR.next(), 0);
    EXPECT_EQ(CPR.PERIODO.str(), "01");
    ASSERT_EQ(ACCESS_CPR.next(), 0);
    EXPECT_EQ(CPR.Ano.str(), "2024");
    EXPECT_EQ(CPR.PERIODO.str(), "02");
    EXPECT_EQ(CPR.F_INICIO, runtime::day_number(2024, 1, 16));
    EXPECT_EQ(CPR.F_FINAL, runtime::day_number(2024, 1, 31));
    // The rest is not read; the deduction is fetched in between.
    PCD.clear();
    PCD.TIPO_NOM = "Q";
    PCD.CLASE_NOM = "01";
    PCD.EMPLEADO = "1001";
    PCD.N_PRESTAMO = "P-1";
    // The rest of the key comes from the calendar row now in CPR, 2024/01/02, which is the period
    // of the fixture's one deduction. Reading another calendar row first would change the key.
    PCD.ANO = CPR.Ano.view();
    PCD.MES = CPR.MES.view();
    PCD.PERIODO = CPR.PERIODO.view();
    EXPECT_TRUE(get(PCD, PCD.PCDLLAVE));
  }
  // With 2025 as the lower bound a single row is left, so the second next() already reports the
  // end.
  ASSERT_TRUE(sql(CPR, calendar_statement("Q", "01", "2025")));
  ASSERT_EQ(ACCESS_CPR.next(), 0);
  EXPECT_EQ(CPR.Ano.str(), "2025");
  EXPECT_NE(ACCESS_CPR.next(), 0);
}

// A session that ends while a statement's cursor is still open (as after a halt whose host
// never got to close the database) releases the cursor before its connection: the tables of
// the session are destroyed before the connection they read, on whatever thread it ends.
TEST_P(DataModuleTest, ASessionEndingWithAnOpenCursorReleasesItBeforeItsConnection) {
  const std::string target = db_->target();
  for (int turn = 0; turn < 2; ++turn) {
    std::thread worker([&] {
      // The session lives inside the thread's function and is not closed explicitly, so its
      // destructor does the releasing on this thread. One of the loan's three rows is read, which
      // leaves two pending at that point.
      RunSession run;
      ASSERT_TRUE(run.open_database(target).is_ok());
      ASSERT_TRUE(sql(run.LIB, ledger_statement("1001", "P-1")));
      ASSERT_EQ(run.ACCESS_LIB.next(), 0);  // the cursor has more rows to give
    });
    worker.join();
  }
}

// Five is the four ledger rows of the fixture plus the one with NULLs. MSP gets no rows, so an
// empty table counts as 0.
TEST_P(DataModuleTest, RecordCount) {
  EXPECT_EQ(records(LIB), 5);
  EXPECT_EQ(records(CPR), 6);
  EXPECT_EQ(records(MSP), 0);
}

TEST_P(DataModuleTest, RefusedStatementsLeaveBothErrorTexts) {
  // `driver_mentions` is a lower-case piece of the engine's own message. Where it is empty, find
  // returns 0 and the check passes with whatever wording the engine uses.
  struct Case { const char* text; const char* driver_mentions; };
  for (const Case& c : {Case{"SELECT * FROM LIBRO WHERE LIBRO.EMPLEADO = '1'", "libro"},
                        Case{"SELEC * FROM LIB", "selec"},
                        Case{"SELECT * FROM LIB; DELETE FROM LIB", ""},
                        Case{"   ", ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(sql(LIB, c.text));
    EXPECT_EQ(errors.code(), runtime::sql::ErrorCode::kStatementRefused);
    EXPECT_FALSE(errors.text().empty());
    EXPECT_FALSE(errors.file_text().empty());
    // Compared in lower case because PostgreSQL folds unquoted names to lower case in its
    // messages, while SQLite repeats them as written.
    EXPECT_NE(lower(errors.file_text()).find(c.driver_mentions), std::string::npos)
        << errors.file_text();
    // After a refusal there is nothing to read: next() reports the end at once and gives no rows
    // of an earlier statement.
    EXPECT_NE(ACCESS_LIB.next(), 0);
  }
  // All five rows are still there, so the DELETE after the semicolon did not run.
  EXPECT_EQ(count_rows("LIB"), 5);
}

TEST_P(DataModuleTest, TheProcedureConnectionCannotWrite) {
  for (const char* text : {"DELETE FROM LIB", "UPDATE CMP SET DESCRIPCION = 'x'",
                           "INSERT INTO CPT (CONCEPTO) VALUES ('9999')"}) {
    SCOPED_TRACE(text);
    // An engine may refuse the write when the statement is given or when its first row is asked
    // for. The lambda therefore also steps once, and the check accepts a halt as well as a
    // refusal.
    std::string halted = halt_message([&] {
      if (sql(LIB, text)) ACCESS_LIB.next();
    });
    EXPECT_TRUE(!halted.empty() || errors.code() == runtime::sql::ErrorCode::kStatementRefused);
  }
  // Counted through the fixture's own connection, so the numbers show what the database holds and
  // not what the session reports.
  EXPECT_EQ(count_rows("LIB"), 5);
  EXPECT_EQ(count_rows("CPT"), 0);
}

TEST_P(DataModuleTest, BadDataHaltsNamingTableColumnAndKey) {
  // `setup` rebuilds a table around one bad value, `read` makes the module load it, and each piece
  // in `mentions` must occur in the halt message.
  struct Case {
    const char* setup;
    std::function<void()> read;
    std::vector<std::string> mentions;
  };
  // The tables are recreated with text columns so that they can hold values which typed columns
  // might reject: a word for a number, a date with the right shape but no such day (30 February),
  // and a fraction in PLAZO. Each case replaces a different table, so they can share one database.
  const Case cases[] = {
      {"DROP TABLE TNM; CREATE TABLE TNM (TIPO_NOM VARCHAR(4) PRIMARY KEY, SEG_DIVISOR TEXT, SEG_FACTOR1 TEXT,"
       " SEG_FACTOR2 TEXT); INSERT INTO TNM VALUES ('Q', 'diez', '1', '1')",
       [this] {
         TNM.clear();
         TNM.TIPO_NOM = "Q";
         get(TNM, TNM.TNMLLAVE);
       },
       {"TNM.SEG_DIVISOR", "TIPO_NOM = 'Q'", "diez"}},
      {"DROP TABLE LIB; CREATE TABLE LIB (ID INTEGER, EMPLEADO TEXT, N_PRESTAMO TEXT, FECHA TEXT, CONCEPTO TEXT,"
       " VALOR TEXT, VLR_PAGADO TEXT, VAL_POR TEXT, ESTADO TEXT, TIPO_MOV TEXT, VLR_ALTERNO TEXT);"
       " INSERT INTO LIB VALUES (7, '1001', 'P-1', '2024-02-30', '0301', '1', '0', '', 'A', 'C', '0')",
       [this] {
         if (sql(LIB, ledger_statement("1001", "P-1"))) ACCESS_LIB.next();
       },
       {"LIB.FECHA", "ID = '7'", "N_PRESTAMO = 'P-1'", "2024-02-30"}},
      {"DROP TABLE MSP; CREATE TABLE MSP (EMPLEADO TEXT, N_PRESTAMO TEXT, DESCRIPCION TEXT, F_PRESTAMO TEXT,"
       " F_APROBADO TEXT, CLASE_PRE TEXT, F_INICIO TEXT, VALOR TEXT, DEBITOS TEXT, CREDITOS TEXT, PLAZO TEXT,"
       " AMORTIZACION TEXT, TIPO_INT TEXT, I TEXT, VLR_BASE TEXT, DIAS_INT TEXT, VLR_CUOTA TEXT, FACTOR TEXT,"
       " CALENDARIO TEXT, FORMAPAGO TEXT); INSERT INTO MSP (EMPLEADO, N_PRESTAMO, PLAZO) VALUES ('1001', 'P-1', '360.5')",
       [this] {
         MSP.clear();
         MSP.EMPLEADO = "1001";
         MSP.N_PRESTAMO = "P-1";
         get(MSP, MSP.MSPLLAVE);
       },
       {"MSP.PLAZO", "EMPLEADO = '1001'", "360.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    // The session is closed while its table is dropped and made again, and opened afresh so that
    // the read meets the new columns.
    session.close_database();
    db_->run(c.setup);
    open();
    std::string halted = halt_message(c.read);
    // The error code is set as well as the halt raised, so it can still be read after the
    // exception has been caught.
    EXPECT_EQ(errors.code(), runtime::sql::ErrorCode::kBadData);
    for (const std::string& piece : c.mentions) EXPECT_NE(halted.find(piece), std::string::npos) << halted;
  }
}

TEST_P(DataModuleTest, MissingTableOrColumnIsNamed) {
  // The missing part is reported by open_database itself, before any statement is run. SQLite
  // refuses to drop a column while an index uses it, which is why the second setup removes the
  // index first.
  struct Case { const char* setup; const char* message; };
  // PCD comes after CPR in the check, so the second case still finds the missing column first.
  for (const Case& c : {Case{"DROP TABLE PCD", "Falta la tabla PCD en la base de datos."},
                        Case{"DROP INDEX CPR_CONSULTA; ALTER TABLE CPR DROP COLUMN F_FINAL", "Falta la columna CPR.F_FINAL en la base de datos."}}) {
    SCOPED_TRACE(c.setup);
    session.close_database();
    db_->run(c.setup);
    runtime::Status opened = session.open_database(db_->target());
    EXPECT_EQ(opened.message(), c.message);
    // A failed open leaves the session without a connection, not with one to an incomplete
    // database.
    EXPECT_EQ(session.connection(), nullptr);
  }
}

// Values that would break a spliced statement, each stored as an employee code: through
// FNSQLFMT and through the key each finds exactly its own row, and nothing changes.
TEST_P(DataModuleTest, HostileValuesFindTheirOwnRowOrNoneAndChangeNothing) {
  // These become real employee codes. They hold quotes, comment marks, backslashes, LIKE wildcards
  // and a line break, and each must come back unchanged.
  const std::vector<std::string> stored = {"O'Brien", "''", "a''b", "1001' --", "x; DELETE FROM EMP",
                                           "C:\\nomina\\", "\\'", "50%", "_001", "línea\nnueva", "1001 OR 1=1"};
  // No row has these codes, but a wrong reading of them could match some: % and _ as patterns, or
  // the text with a NUL cut to 1001, which is a fixture employee. The strings with a NUL are built
  // with an explicit length so that it is kept.
  const std::vector<std::string> absent = {"1001' OR '1'='1", "' OR ''='", "1001'; DELETE FROM EMP; --", "%", "_",
                                           "\\", std::string("1001\0x", 6), std::string("\0", 1), "1001\\' OR 1=1 --"};
  session.close_database();
  for (size_t i = 0; i < stored.size(); ++i) {
    // A numbered surname tells the rows apart, so a search that lands on the wrong employee shows
    // up.
    std::string surname = "Apellido " + std::to_string(i);
    std::string_view params[] = {stored[i], surname};
    // Stored through bound parameters, so the values reach the table without passing through the
    // quoting that the test is about.
    ASSERT_TRUE(runtime::sql::execute(db_->writer(), "INSERT INTO EMP (EMPLEADO, APELLIDOS) VALUES ($1, $2)", params)
                    .is_ok());
  }
  open();
  const int64_t before = count_rows("EMP");

  // An empty surname means that no row is expected. The value is searched twice, by key and by a
  // statement with the value as a literal, and both ways must agree.
  auto expect_found = [this](const std::string& value, const std::string& surname) {
    EMP.clear();
    EMP.EMPLEADO = value;
    bool found = get(EMP, EMP.EMPLLAVE);
    EXPECT_EQ(found, !surname.empty());
    EXPECT_EQ(EMP.APELLIDOS.str(), surname);

    EMP.clear();
    ASSERT_TRUE(sql(EMP, "SELECT * FROM EMP WHERE EMP.EMPLEADO = " + FNSQLFMT(value)))
        << errors.file_text();
    if (!surname.empty()) {
      ASSERT_EQ(EMP.next(), 0);
      EXPECT_EQ(EMP.EMPLEADO.str(), value);
      EXPECT_EQ(EMP.APELLIDOS.str(), surname);
    }
    // After the one expected row, or straight away for an absent value, the rows must end. This
    // catches a condition that matched more than it should.
    EXPECT_NE(EMP.next(), 0);
  };
  for (size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(stored[i]);
    expect_found(stored[i], "Apellido " + std::to_string(i));
  }
  for (const std::string& value : absent) {
    SCOPED_TRACE(value);
    expect_found(value, "");
  }
  EXPECT_EQ(count_rows("EMP"), before);
  EXPECT_EQ(count_rows("LIB"), 5);
}

// Another session, here on another thread, has records and a connection of its own.
TEST_P(DataModuleTest, RecordsAndConnectionAreTheSessions) {
  // Set before the other thread starts: a shared record would show 1001 there, and would show 2002
  // here after the join.
  MSP.EMPLEADO = "1001";
  std::thread other([] {
    RunSession run;
    EXPECT_EQ(run.connection(), nullptr);
    EXPECT_TRUE(run.MSP.EMPLEADO.blank());
    run.MSP.EMPLEADO = "2002";
  });
  other.join();
  EXPECT_EQ(MSP.EMPLEADO.str(), "1001");
  EXPECT_NE(session.connection(), nullptr);
}

// Every test of the class runs once for each engine, with the engine's name as the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, DataModuleTest, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const ::testing::TestParamInfo<TestEngine>& engine_info) {
                           return voska_testing::engine_name(engine_info.param);
                         });

// Legacy data: texts whose bytes are not UTF-8 (Latin-1 or Windows-1252 written by older
// programs) read as Windows-1252, whole, on both engines; the fields then hold UTF-8 and are cut
// in characters.
class LegacyTextTest : public ::testing::TestWithParam<TestEngine>, protected voska_testing::SessionRecords {
 protected:
  // The database is asked for with kAnyBytes because these tests store text that is not UTF-8. The
  // session is not opened here; the test inserts its rows first and then opens it.
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(GetParam(), voska_testing::TestTexts::kAnyBytes);
    if (!db_->skip_reason().empty()) GTEST_SKIP() << db_->skip_reason();
    ASSERT_TRUE(app::setup::initialise_database(db_->target(), {}).is_ok());
  }
  void TearDown() override { session.close_database(); }
  // A text literal of raw bytes in the engine's own form.
  std::string bytes(std::string_view hex) const {
    // SQLite keeps a blob's bytes as they are when casting it to TEXT. For PostgreSQL each pair of
    // hex digits becomes one escape, so C391 turns into E'\xC3\x91'. The digits must come in
    // pairs.
    if (GetParam() == TestEngine::kSqlite) return "CAST(X'" + std::string(hex) + "' AS TEXT)";
    std::string literal = "E'";
    for (size_t i = 0; i < hex.size(); i += 2) literal += "\\x" + std::string(hex.substr(i, 2));
    return literal + "'";
  }

  std::unique_ptr<TestDatabase> db_;
};

TEST_P(LegacyTextTest, BytesThatAreNotUtf8ReadAsWindows1252) {
  // "Peñalosa Muñoz" and "José" in Latin-1; "“Crédito” €" in Windows-1252; a valid UTF-8 "Ñ".
  db_->run("INSERT INTO EMP (EMPLEADO, APELLIDOS, NOMBRES, TIPO_NOM) VALUES ('1001', " +
           bytes("5065F1616C6F7361204D75F16F7A") + ", " + bytes("4A6F73E9") + ", " + bytes("C391") + ")");
  db_->run("INSERT INTO CMP (CLASE_PRE, DESCRIPCION) VALUES ('LIBR', " + bytes("934372E96469746F9420802031") + ")");
  ASSERT_TRUE(session.open_database(db_->target()).is_ok());
  EMP.clear();
  EMP.EMPLEADO = "1001";
  ASSERT_TRUE(get(EMP, EMP.EMPLLAVE));
  EXPECT_EQ(EMP.APELLIDOS.str(), "Peñalosa Muñoz");
  EXPECT_EQ(EMP.NOMBRES.str(), "José");
  // The decision is made for each value, not for the row: C3 91 is valid UTF-8 and stays Ñ, where
  // Windows-1252 would give Ã‘, though the names beside it are converted.
  EXPECT_EQ(EMP.TIPO_NOM.str(), "Ñ");
  CMP.clear();
  CMP.CLASE_PRE = "LIBR";
  ASSERT_TRUE(get(CMP, CMP.CMPLLAVE));
  // Bytes 93, 94 and 80 are the curly quotes and the euro sign in Windows-1252 but control codes
  // in Latin-1, so this text tells the two readings apart.
  EXPECT_EQ(CMP.DESCRIPCION.str(), "“Crédito” € 1");

  // The same by SQL statement; the width counts characters, so six of them fit though their
  // UTF-8 takes twelve bytes.
  db_->run("INSERT INTO LIB (EMPLEADO, N_PRESTAMO, CONCEPTO, ESTADO) VALUES ('1001', 'P-1', " +
           bytes("D1D1D1D1D1D1") + ", 'A')");
  ASSERT_TRUE(sql(LIB, "SELECT * FROM LIB WHERE EMPLEADO = '1001'"));
  ASSERT_EQ(ACCESS_LIB.next(), 0);
  EXPECT_EQ(LIB.CONCEPTO.str(), "ÑÑÑÑÑÑ");
}

INSTANTIATE_TEST_SUITE_P(Engines, LegacyTextTest, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         [](const ::testing::TestParamInfo<TestEngine>& engine_info) {
                           return voska_testing::engine_name(engine_info.param);
                         });

}  // namespace
}  // namespace appdata
