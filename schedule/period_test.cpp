#include <gtest/gtest.h>

#include <thread>

#include "appdata/records.h"
#include "runtime/core/stop.h"
#include "runtime/sql/error_state.h"
#include "testing/schedule_loan_fixture.h"

namespace schedule {
namespace {

using runtime::day_number;

class Period : public voska_testing::LoanFixture {
 protected:
  void SetUp() override {
    LoanFixture::SetUp();
    sql(R"(
      INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES
        ('Q','1','2025','03','01','2025-03-01','2025-03-15'),
        ('Q','1','2025','03','02','2025-03-16','2025-03-31'),
        ('Q','1','2024','03','02','2024-03-16','2024-03-31'),
        ('Q','2','2025','04','01','2025-04-01','2025-04-15'),
        ('M','1','2025','04','01','2025-04-01','2025-04-30'),
        -- two periods contain 10 May 2025: the later year's comes first by month
        ('Q','1','2026','01','09','2025-05-01','2025-05-20'),
        ('Q','1','2025','05','01','2025-05-01','2025-05-15');
      INSERT INTO PCD (TIPO_NOM, CLASE_NOM, EMPLEADO, N_PRESTAMO, ANO, MES, PERIODO, VLR_ANTERIOR, VLR_ACTUAL, VLR_INTERES)
        VALUES ('Q','1','E1','L1','2025','03','02', 500000, 580000, 20000);
    )");
    const runtime::Status opened = session.open_database(path_);
    ASSERT_TRUE(opened) << opened.message();
  }
  std::string period_of(int y, int m, int d) {
    LOC.FECHA_CUOTA = day_number(y, m, d);
    schedule_.find_payroll_period();
    return std::string(LOC.ANOPAG.view()) + "/" + std::string(LOC.MESPAG.view()) + "/" +
           std::string(LOC.PRDPAG.view());
  }
};

std::string calendar_statement(std::string_view year) {
  return "SELECT * FROM CPR  WHERE  CPR.TIPO_NOM = 'Q' AND  CPR.CLASE_NOM = '1' AND  CPR.Ano >= '" +
         std::string(year) + "' ORDER BY CPR.MES,CPR.PERIODO";
}

TEST_F(Period, TheStatementIsComposedExactly) {
  period_of(2025, 3, 1);
  EXPECT_EQ(SQL_TEXT.str(), calendar_statement("2025"));
  // The statement is made anew when the year changes, and when the ledger's took its place.
  EXPECT_EQ(period_of(2025, 3, 20), "2025/03/02");
  EXPECT_EQ(SQL_TEXT.str(), calendar_statement("2025"));
  EXPECT_EQ(period_of(2026, 3, 20), "    /  /  ");
  EXPECT_EQ(SQL_TEXT.str(), calendar_statement("2026"));
  schedule_.load_ledger_history();
  EXPECT_EQ(SQL_TEXT.str().rfind("SELECT * FROM LIB ", 0), 0u) << SQL_TEXT.str();
  period_of(2026, 3, 21);
  EXPECT_EQ(SQL_TEXT.str(), calendar_statement("2026"));
}

TEST_F(Period, BothEndsBelongToThePeriod) {
  struct Case { int y, m, d; const char* period; };
  const Case cases[] = {
      {2025, 3, 1, "2025/03/01"},  {2025, 3, 15, "2025/03/01"}, {2025, 3, 16, "2025/03/02"},
      {2025, 3, 31, "2025/03/02"}, {2025, 4, 10, "    /  /  "},  // only other types and classes
      {2024, 3, 20, "2024/03/02"}, {2025, 5, 10, "2026/01/09"},  // two periods: first in the order
      {2025, 2, 1, "    /  /  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.m) + "/" + std::to_string(c.d));
    EXPECT_EQ(period_of(c.y, c.m, c.d), c.period);
  }
}

TEST_F(Period, TheDeductionOfThePeriodIsLookedUp) {
  LOC.FECHA_CUOTA = day_number(2025, 3, 20);
  schedule_.period_deduction_lookup();
  EXPECT_EQ(LOC.CONPAG, 1);
  EXPECT_EQ(LOC.PAGINT.value(), 20000);
  EXPECT_EQ(LOC.PAGCAP.value(), 80000);

  LOC.FECHA_CUOTA = day_number(2025, 3, 5);  // a period without a deduction
  schedule_.period_deduction_lookup();
  EXPECT_EQ(LOC.CONPAG, 0);
  EXPECT_EQ(LOC.PAGCAP.value(), 0);

  LOC.FECHA_CUOTA = day_number(2025, 2, 5);  // no period
  PCD.EMPLEADO = "sin leer";
  schedule_.period_deduction_lookup();
  EXPECT_EQ(LOC.CONPAG, 0);
  EXPECT_EQ(PCD.EMPLEADO.view(), "sin leer");
}

TEST_F(Period, OfPeriodsThatOverlapTheFirstInTheStatementsOrderIsTaken) {
  // Class 3: a period of the whole year, one inside it that begins later but comes first by
  // period, and a short one that ends before a later date of the year.
  sql(R"(
    INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES
      ('Q','3','2025','01','01','2025-01-01','2025-12-31'),
      ('Q','3','2025','01','00','2025-08-01','2025-08-31'),
      ('Q','3','2025','02','01','2025-03-01','2025-03-15'),
      ('Q','3','2025','01','02','2025-07-01',NULL),
      ('Q','3','2026','01','01','2026-01-10','2026-01-05');
  )");
  EMP.CLASE_NOM = "3";
  struct Case { int y, m, d; const char* period; const char* last_read; };
  const Case cases[] = {
      {2025, 3, 10, "2025/01/01", "01"}, {2025, 8, 10, "2025/01/00", "00"}, {2025, 8, 31, "2025/01/00", "00"},
      {2025, 9, 1, "2025/01/01", "01"},  {2025, 6, 1, "2025/01/01", "01"},
      // an inverted period holds no date; reading ends at the last row
      {2026, 1, 7, "    /  /  ", "01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    EXPECT_EQ(period_of(c.y, c.m, c.d), c.period);
    EXPECT_EQ(CPR.PERIODO.view(), c.last_read);
  }
}

TEST_F(Period, AYearWithoutDeductionsOfTheLoanAnswersAsItsGetsWould) {
  // The loan's year is asked once; another year, loan or employee asks again.
  sql(R"(
    INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES
      ('Q','1','2026','03','02','2026-03-16','2026-03-31'),
      ('Q','1','2027','03','02','2027-03-16','2027-03-31');
    INSERT INTO PCD (TIPO_NOM, CLASE_NOM, EMPLEADO, N_PRESTAMO, ANO, MES, PERIODO, VLR_ANTERIOR, VLR_ACTUAL, VLR_INTERES)
      VALUES ('Q','1','E1','L2','2026','03','02', 100, 300, 7),
             ('Q','1','E2','L1','2026','03','02', 100, 400, 9);
  )");
  struct Case { const char* employee; const char* loan; int y, m, d; int found; double capital; };
  const Case cases[] = {
      {"E1", "L1", 2025, 3, 20, 1, 80000}, {"E1", "L1", 2025, 3, 5, 0, 0},  // a year with a deduction
      {"E1", "L1", 2026, 3, 20, 0, 0},     {"E1", "L2", 2027, 3, 20, 0, 0},  // another loan, none
      {"E1", "L2", 2026, 3, 20, 1, 200},   {"E1", "L2", 2027, 3, 20, 0, 0},  // another year
      {"E1", "L1", 2026, 3, 20, 0, 0},     {"E2", "L1", 2026, 3, 20, 1, 300},  // another employee
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.employee) + " " + c.loan + " " + std::to_string(c.y) + "-" + std::to_string(c.m) +
                 "-" + std::to_string(c.d));
    EMP.EMPLEADO = c.employee;
    MSP.N_PRESTAMO = c.loan;
    LOC.FECHA_CUOTA = day_number(c.y, c.m, c.d);
    schedule_.period_deduction_lookup();
    EXPECT_EQ(LOC.CONPAG, c.found);
    EXPECT_EQ(LOC.PAGCAP.value(), c.capital);
    if (c.found == 0) {
      // A miss, asked or not, leaves the error state of a get that found no row.
      EXPECT_EQ(session.errors.code(), runtime::sql::ErrorCode::kRecordNotFound);
      EXPECT_EQ(session.errors.file_text(),
                "PCD: no hay registro con TIPO_NOM = 'Q', CLASE_NOM = '1', EMPLEADO = '" + std::string(c.employee) +
                    "', N_PRESTAMO = '" + c.loan + "', ANO = '" + std::to_string(c.y) + "', MES = '03', PERIODO = '" +
                    (c.d < 16 ? "01" : "02") + "' (PCDLLAVE)");
    }
  }
}

TEST_F(Period, AnswersARepeatedStatementAsTheDatabaseWould) {
  // The second statement of the same text is answered from the rows of the first; CPR then
  // holds the row found, as it would after reading the file.
  EXPECT_EQ(period_of(2025, 3, 20), "2025/03/02");
  EXPECT_EQ(period_of(2025, 3, 2), "2025/03/01");
  EXPECT_EQ(CPR.PERIODO.view(), "01");
  EXPECT_EQ(CPR.F_FINAL, day_number(2025, 3, 15));
}

TEST_F(Period, ALaterYearTakesTheRowsTheDatabaseWouldGive) {
  // An earlier year's row that contains a later date, and a year of three digits, which the
  // database orders after "2026" as text. Each answer of a run that began in an earlier year
  // must be that of a run that begins in the answer's own year.
  sql(R"(
    INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES
      ('Q','1','2025','01','05','2025-12-20','2026-01-10'),
      ('Q','1','999','02','01','2026-01-01','2026-01-31');
  )");
  const auto fresh_period_of = [this](int y, int m, int d) {
    voska_testing::RecordingProgress progress;
    Qli qli;
    Qcp qcp;
    Loc loc;
    SqlText text;
    Schedule engine(session, qli, qcp, loc, text, progress);
    loc.FECHA_CUOTA = day_number(y, m, d);
    engine.find_payroll_period();
    return std::string(loc.ANOPAG.view()) + "/" + std::string(loc.MESPAG.view()) + "/" +
           std::string(loc.PRDPAG.view());
  };
  struct Case { int y, m, d; const char* period; };
  const Case cases[] = {
      {2025, 12, 25, "2025/01/05"}, {2026, 1, 5, "999 /02/01"}, {2026, 1, 20, "999 /02/01"},
      {2026, 2, 5, "    /  /  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    EXPECT_EQ(period_of(c.y, c.m, c.d), c.period);
    EXPECT_EQ(fresh_period_of(c.y, c.m, c.d), c.period);
  }
}

TEST_F(Period, ACalendarRowOfBadDataHaltsNamingItAndANullDateReadsAsNone) {
  // Rows are read into the cache, not through CPR: the halt is the one reading CPR gives.
  sql(R"(
    INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES
      ('Q','4','2025','01','01','2025-01-01',NULL),
      ('Q','5','2025','01','01','2025-01-01','2025-02-30');
  )");
  EMP.CLASE_NOM = "4";
  EXPECT_EQ(period_of(2025, 1, 5), "    /  /  ");
  EXPECT_EQ(CPR.F_FINAL, 0);
  EXPECT_EQ(CPR.F_INICIO, day_number(2025, 1, 1));
  EMP.CLASE_NOM = "5";
  try {
    period_of(2025, 1, 5);
    ADD_FAILURE() << "no halt";
  } catch (const runtime::Stopped& stopped) {
    EXPECT_EQ(session.errors.code(), runtime::sql::ErrorCode::kBadData);
    EXPECT_NE(std::string(stopped.what()).find("CPR.F_FINAL (TIPO_NOM = 'Q', CLASE_NOM = '5', Ano = '2025', MES = "
                                               "'01', PERIODO = '01'): «2025-02-30» no es una fecha"),
              std::string::npos)
        << stopped.what();
  }
}

TEST_F(Period, ARowOfBadDataHaltsOnlyWhenTheLookupReachesIt) {
  // The rows in the statement's order: 01/01 of 2024 and of 2025, a bad row of 2024, a bad row
  // of 2025, 02/01 of 2025. A lookup reads them as the procedure would, up to the first period
  // that contains its date: a bad row past that point, or of a year its statement does not
  // take, is never read.
  sql(R"(
    INSERT INTO CPR (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO, F_INICIO, F_FINAL) VALUES
      ('Q','6','2024','01','01','2024-01-01','2024-12-31'),
      ('Q','6','2025','01','01','2025-01-01','2025-01-15'),
      ('Q','6','2024','01','02','2024-13-01','2024-12-31'),
      ('Q','6','2025','01','03','2025-01-16','2025-01-32'),
      ('Q','6','2025','02','01','2025-02-01','2025-02-28');
  )");
  const std::string bad_2024 =
      "CPR.F_INICIO (TIPO_NOM = 'Q', CLASE_NOM = '6', Ano = '2024', MES = '01', PERIODO = '02'): «2024-13-01» no es "
      "una fecha AAAA-MM-DD";
  const std::string bad_2025 =
      "CPR.F_FINAL (TIPO_NOM = 'Q', CLASE_NOM = '6', Ano = '2025', MES = '01', PERIODO = '03'): «2025-01-32» no es "
      "una fecha AAAA-MM-DD";
  // What reading the statement of `date`'s year through CPR, row by row, gives: the period
  // found, blanks, or the message it halts with.
  const auto read_as_the_procedure = [this](runtime::DayNumber date) -> std::string {
    const std::string year = std::to_string(runtime::year_of(date));
    EXPECT_TRUE(appdata::sql(CPR,
                             "SELECT * FROM CPR  WHERE  CPR.TIPO_NOM = 'Q' AND  CPR.CLASE_NOM = '6' AND  CPR.Ano >= '" +
                                 year + "' ORDER BY CPR.MES,CPR.PERIODO"));
    try {
      while (session.ACCESS_CPR.next() == 0) {
        if (CPR.F_INICIO <= date && CPR.F_FINAL >= date) {
          CPR.end_statement();
          return std::string(CPR.Ano.view()) + "/" + std::string(CPR.MES.view()) + "/" +
                 std::string(CPR.PERIODO.view());
        }
      }
    } catch (const runtime::Stopped& stopped) {
      return stopped.what();
    }
    return "    /  /  ";
  };
  struct Case {
    std::vector<runtime::Ymd> before;  // dates looked up first by the same engine
    runtime::Ymd date;
    const char* period;       // the answer; null: the lookup halts
    const std::string* halt;  // with this row's message
  };
  const Case cases[] = {
      {{}, {2025, 1, 10}, "2025/01/01", nullptr},          // the bad row of 2025 lies past the match
      {{}, {2024, 6, 1}, "2024/01/01", nullptr},           // both lie past it
      {{}, {2025, 2, 10}, nullptr, &bad_2025},             // read before the match
      {{}, {2025, 3, 10}, nullptr, &bad_2025},             // no period: every row is read
      {{}, {2023, 5, 1}, nullptr, &bad_2024},              // the first bad row reached
      {{{2024, 6, 1}}, {2025, 1, 10}, "2025/01/01", nullptr},  // 2025 takes the rows 2024 read ...
      {{{2024, 6, 1}}, {2025, 2, 10}, nullptr, &bad_2025},     // ... but never the bad one of 2024
  };
  EMP.CLASE_NOM = "6";
  for (const Case& c : cases) {
    const runtime::DayNumber date = day_number(c.date.year, c.date.month, c.date.day);
    SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                 std::to_string(c.date.day) + " after " + std::to_string(c.before.size()));
    voska_testing::RecordingProgress progress;
    Qli qli;
    Qcp qcp;
    Loc loc;
    SqlText text;
    Schedule engine(session, qli, qcp, loc, text, progress);
    const auto period_of_date = [&](runtime::DayNumber day) {
      loc.FECHA_CUOTA = day;
      engine.find_payroll_period();
      return std::string(loc.ANOPAG.view()) + "/" + std::string(loc.MESPAG.view()) + "/" +
             std::string(loc.PRDPAG.view());
    };
    for (const runtime::Ymd& d : c.before) period_of_date(day_number(d.year, d.month, d.day));
    std::string answer;
    try {
      answer = period_of_date(date);
      EXPECT_EQ(c.halt, nullptr) << "no halt";
    } catch (const runtime::Stopped& stopped) {
      answer = stopped.what();
      EXPECT_EQ(session.errors.code(), runtime::sql::ErrorCode::kBadData);
      ASSERT_NE(c.halt, nullptr) << answer;
      EXPECT_NE(answer.find(*c.halt), std::string::npos) << answer;
    }
    if (c.period != nullptr) {
      EXPECT_EQ(answer, c.period);
    }
    // The same answer, or the same halt with the same message, as reading the file gives.
    EXPECT_EQ(answer, read_as_the_procedure(date));
  }
}

TEST(CalendarRow, ListsTheFieldsOfTheCalendarRecord) {
  CalendarCache::Row row;
  const auto fields = row.fields();
  appdata::RunSession session;
  const auto record = session.CPR.fields();
  ASSERT_EQ(fields.size(), record.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, record[i].name);
    EXPECT_EQ(fields[i].kind, record[i].kind);
    EXPECT_EQ(fields[i].width, record[i].width);
  }
}

TEST(MonthEndRule, MovesTheStepPastFebruaryBackToItsLastDay) {
  appdata::RunSession session;
  appdata::LoanMaster& MSP = session.MSP;
  struct Case { int y, m, d, step; const char* calendar; int to_day, adjust; };
  const Case cases[] = {
      {2023, 2, 15, 15, "C", 28, 2}, {2024, 2, 15, 15, "C", 29, 1}, {2023, 2, 2, 28, "C", 28, 2},
      {2023, 2, 15, 15, "c ", 28, 2}, {2023, 2, 16, 15, "C", 0, 0}, {2023, 2, 15, 15, "J", 0, 0},
      {2023, 3, 15, 15, "C", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.m) + "/" + std::to_string(c.d) + " " + c.calendar);
    voska_testing::RecordingProgress progress;
    Qli qli;
    Qcp qcp;
    Loc loc;
    SqlText text;
    Schedule engine(session, qli, qcp, loc, text, progress);
    MSP.CALENDARIO = c.calendar;
    loc.FECHA_ANT = day_number(c.y, c.m, c.d);
    loc.DIAPRD = c.step;
    loc.FECHA_CUOTA = loc.FECHA_ANT + c.step;
    loc.DIAS_AJUSTE = 7;
    engine.month_end_rule();
    if (c.to_day == 0) {
      EXPECT_EQ(loc.FECHA_CUOTA, loc.FECHA_ANT + c.step);
    } else {
      EXPECT_EQ(loc.FECHA_CUOTA, day_number(c.y, 2, c.to_day));
    }
    EXPECT_EQ(loc.DIAS_AJUSTE, c.adjust);
  }
}

TEST(Engine, WorksOnTheRecordsOfTheSessionItIsMadeWith) {
  appdata::RunSession session;
  appdata::LoanMaster& MSP = session.MSP;
  MSP.N_PRESTAMO = "PRINCIPAL";
  voska_testing::RecordingProgress progress;
  std::thread([&progress] {
    appdata::RunSession other;
    other.MSP.N_PRESTAMO = "HILO";
    other.MSP.AMORTIZACION = 0;
    Qli qli;
    Qcp qcp;
    Loc loc;
    SqlText text;
    Schedule engine(other, qli, qcp, loc, text, progress);
    try {
      engine.generate_schedule();  // warns about the loan, then halts: this session has no database
    } catch (const runtime::Stopped&) {
    }
  }).join();
  ASSERT_FALSE(progress.warnings.empty());
  EXPECT_NE(progress.warnings[0].find("El préstamo HILO tiene una amortización de 0 días"), std::string::npos)
      << progress.warnings[0];
  EXPECT_EQ(MSP.N_PRESTAMO.view(), "PRINCIPAL");
}

}  // namespace
}  // namespace schedule
