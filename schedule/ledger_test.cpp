#include <gtest/gtest.h>

#include "appdata/records.h"
#include "runtime/core/stop.h"
#include "testing/schedule_loan_fixture.h"

namespace schedule {
namespace {

using runtime::Ymd;

class Ledger : public voska_testing::LoanFixture {
 protected:
  void load() {
    const runtime::Status opened = session.open_database(path_);
    ASSERT_TRUE(opened) << opened.message();
    schedule_.load_ledger_history();
  }
  // The value kept in QCP for a date.
  int64_t future_value(Ymd date) {
    QCP.FECHA = runtime::key_text(static_cast<int64_t>(runtime::day_number(date.year, date.month, date.day)));
    return QCP.find() ? QCP.VLRFUT.value() : -1;
  }
};

TEST_F(Ledger, TheStatementIsComposedExactly) {
  MSP.EMPLEADO = "O'Brien";
  load();
  EXPECT_EQ(SQL_TEXT.str(),
            "SELECT * FROM LIB  WHERE  LIB.EMPLEADO = 'O''Brien' AND  LIB.N_PRESTAMO = 'L1' ORDER BY LIB.FECHA,LIB.ID");
}

TEST_F(Ledger, MovementsBecomeOneRowPerDate) {
  sql(R"(
    INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, VLR_PAGADO, VAL_POR, ESTADO, TIPO_MOV, VLR_ALTERNO) VALUES
      ('E1','L1','2025-01-10','PR01', 1000000, 0, '', 'A', 'C', 0),
      ('E1','L1','2025-02-10','AB02',  50000, 0, '', 'A', 'C', 0),
      ('E1','L1','2025-02-10','AB03',  70000, 0, '', 'A', 'C', 0),
      ('E1','L1','2025-03-10','INT1',  12000, 0, '', 'A', 'I', 0),
      ('E1','L1','2025-03-10','SEG1',   3000, 0, '', 'A', 'S', 0),
      ('E1','L1','2025-04-10','CAPP',  90000, 0, 'P', 'A', 'M', 85000),
      ('E1','L1','2025-05-10','PAGO',  40000, 45000, '', 'A', '', 0),
      ('E1','L1','2025-06-10','NADA', 999999, 0, '', '', 'C', 0),
      ('E1','L1','2025-07-10','MINUSC', 11111, 0, '', 'A', 'c', 0),
      ('E1','L1','2025-08-10','OTRO', 22222, 0, '', 'A', 'C', 0),
      ('E2','L1','2025-08-10','AJENO', 33333, 0, '', 'A', 'C', 0);
  )");
  load();
  const auto r = rows();
  ASSERT_EQ(r.size(), 7u);  // the blank-state movement and the other loan leave no trace
  // Two capital movements on one date: the row shows the second, QCP keeps the first.
  EXPECT_EQ(r[1].date, (Ymd{2025, 2, 10}));
  EXPECT_EQ(r[1].V_K, 70000);
  EXPECT_EQ(r[1].CONCEPTO, "AB03");
  EXPECT_EQ(future_value({2025, 2, 10}), 50000);
  // Interest and insurance on one date fill their own columns.
  EXPECT_EQ(r[2].V_I, 12000);
  EXPECT_EQ(r[2].V_S, 3000);
  EXPECT_EQ(r[2].V_K, 0);
  EXPECT_EQ(r[2].CONCEPTO, "SEG1");
  EXPECT_EQ(future_value({2025, 3, 10}), 12000);
  // "P": the capital shown is the alternate value.
  EXPECT_EQ(r[3].V_K, 85000);
  EXPECT_EQ(r[3].VAL_POR, "P");
  EXPECT_EQ(future_value({2025, 4, 10}), 90000);
  // A paid movement shows the paid value and is marked.
  EXPECT_EQ(r[4].V_K, 45000);
  EXPECT_EQ(r[4].PAGADO, "!");
  EXPECT_EQ(future_value({2025, 5, 10}), 45000);
  // Lower-case "c" fills no column but keeps its concept (cut to four) and enters QCP.
  EXPECT_EQ(r[5].date, (Ymd{2025, 7, 10}));
  EXPECT_EQ(r[5].V_K, 0);
  EXPECT_EQ(r[5].CONCEPTO, "MINU");
  EXPECT_EQ(future_value({2025, 7, 10}), 11111);
  EXPECT_EQ(future_value({2025, 6, 10}), -1);
  for (const auto& row : r) {
    EXPECT_EQ(row.V_KC, 0);
    EXPECT_EQ(row.SALDO, 0);
    EXPECT_EQ(row.V_M, 0);
  }
  EXPECT_EQ(progress_.updates, 10);  // every row read counts, the ignored one too
  EXPECT_EQ(progress_.titles.back(), "Buscando Libranza");
}

TEST_F(Ledger, AStatementTheDatabaseRefusesHalts) {
  const runtime::Status opened = session.open_database(path_);
  ASSERT_TRUE(opened) << opened.message();
  sql("DROP TABLE LIB;");
  try {
    schedule_.load_ledger_history();
    FAIL() << "the load went on";
  } catch (const runtime::Stopped& stopped) {
    EXPECT_NE(std::string(stopped.what()).find("LIB"), std::string::npos) << stopped.what();
  }
}

class Payments : public voska_testing::LoanFixture {};

TEST_F(Payments, AreAppliedInTheTurnWhoseDateReachesThem) {
  // Installments on 30 Jan, 2 Mar, 2 Apr 2025; payments dated on an installment and a day after.
  sql(R"(
    INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, ESTADO, TIPO_MOV) VALUES
      ('E1','L1','2025-01-30','AB01', 100000, 'A', 'C'),
      ('E1','L1','2025-03-03','AB02', 200000, 'A', 'C');
  )");
  // The fixture's loan: 1,000,000 at 24 % a year with interest days 30, so 2 % a turn, and an
  // installment of 100,000 whose capital is what its interest leaves. The payment of 30 Jan
  // falls in turn 1, that of 3 Mar in turn 3 (the first installment on or after it).
  //   "A", interest on the balance net of the turn's payments:
  //     1: (1,000,000 - 100,000) x 2 % = 18,000; capital 82,000; balance 900,000 - 82,000 = 818,000
  //     2: 818,000 x 2 % = 16,360; capital 83,640; balance 734,360
  //     3: (734,360 - 200,000) x 2 % = 10,687.20 -> 10,687; capital 89,313; balance 445,047
  //   "V", interest on the balance before them:
  //     1: 1,000,000 x 2 % = 20,000; capital 80,000; balance 1,000,000 - 80,000 - 100,000 = 820,000
  //     2: 820,000 x 2 % = 16,400; capital 83,600; balance 736,400
  //     3: 736,400 x 2 % = 14,728; capital 85,272; balance 736,400 - 85,272 - 200,000 = 451,128
  //   neither: no interest, and the payments never reduce the balance: 900,000, 800,000, 700,000.
  struct Case {
    const char* mode;
    int64_t interest[3];
    double balance[3];
  };
  const Case cases[] = {{"A", {18000, 16360, 10687}, {818000, 734360, 445047}},
                        {"V", {20000, 16400, 14728}, {820000, 736400, 451128}},
                        {"X", {0, 0, 0}, {900000, 800000, 700000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MSP.TIPO_INT = c.mode;
    run();
    std::vector<int64_t> interest;
    std::vector<double> balance;
    for (const auto& row : rows()) {
      if (!row.CONCEPTO.empty()) continue;  // ledger rows
      interest.push_back(row.V_I);
      balance.push_back(row.SALDO);
    }
    ASSERT_GE(interest.size(), 3u);
    for (size_t turn = 0; turn < 3; ++turn) {
      SCOPED_TRACE("turn " + std::to_string(turn + 1));
      EXPECT_EQ(interest[turn], c.interest[turn]);
      EXPECT_EQ(balance[turn], c.balance[turn]);
    }
  }
}

}  // namespace
}  // namespace schedule
