// Invariants of the projection over many generated loans that amortize.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "appdata/records.h"
#include "testing/schedule_loan_fixture.h"

namespace schedule {
namespace {


class Invariants : public voska_testing::LoanFixture {};

// A small deterministic generator, so a failure names a loan that can be rerun.
struct Generator {
  uint64_t state;
  uint64_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  }
  int in(int low, int high) { return low + static_cast<int>(next() % static_cast<uint64_t>(high - low + 1)); }
};

TEST_F(Invariants, GeneratedLoansAmortizeExactly) {
  // A ledger payment for every loan, dated somewhere in its first year.
  sql("INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, ESTADO, TIPO_MOV) VALUES "
      "('E1','L1','2025-06-17','ABON', 25000, 'A', 'C');");
  const runtime::Status opened = session.open_database(path_);
  ASSERT_TRUE(opened) << opened.message();
  Generator gen{2024};
  const char* modes[] = {"A", "V", "X"};
  const char* calendars[] = {"C", "J", "", "c"};
  const int steps[] = {7, 10, 14, 15, 30, 31, 60, 90, 365};
  for (int loan = 0; loan < 150; ++loan) {
    set_up_loan();
    MSP.VALOR = gen.in(1, 500) * 10000.0 + gen.in(0, 999);
    // An outstanding balance that no whole-unit balance equals: past the planned count only the
    // debt ends the projection.
    MSP.DEBITOS = MSP.VALOR;
    MSP.CREDITOS = 0.5;
    MSP.I = gen.in(0, 3600) / 100.0;
    MSP.TIPO_INT = modes[gen.in(0, 2)];
    MSP.CALENDARIO = calendars[gen.in(0, 3)];
    MSP.AMORTIZACION = steps[gen.in(0, 8)];
    MSP.DIAS_INT = MSP.AMORTIZACION;
    MSP.PLAZO = MSP.AMORTIZACION * gen.in(1, 60);
    MSP.F_INICIO = runtime::day_number(2025, gen.in(1, 12), gen.in(1, 28));
    // An installment that covers the first interest with room to spare.
    const double first_interest = MSP.VALOR * MSP.I / 100 / 360 * MSP.DIAS_INT * 1.02;
    MSP.VLR_CUOTA = static_cast<double>(static_cast<int64_t>(first_interest) + gen.in(1000, 200000));
    const std::string trace = "loan " + std::to_string(loan) + ": valor " + std::to_string(MSP.VALOR) +
                              " cuota " + std::to_string(MSP.VLR_CUOTA) + " i " + std::to_string(MSP.I) +
                              " modo " + MSP.TIPO_INT.str() + " cal '" + MSP.CALENDARIO.str() + "' paso " +
                              std::to_string(MSP.AMORTIZACION);
    SCOPED_TRACE(trace);

    LOC = Loc{};
    QLI.empty();
    progress_.warnings.clear();
    schedule_.generate_schedule();
    ASSERT_TRUE(progress_.warnings.empty()) << progress_.warnings[0];

    double projected_capital = 0;
    double capitalized = 0;
    std::string previous_date;
    const auto rows_found = rows();
    for (size_t i = 1; i <= QLI.count(); ++i) {
      QLI.get(i);
      ASSERT_GE(QLI.FECHA.str(), previous_date);
      previous_date = QLI.FECHA.str();
      if (QLI.CONCEPTO.blank()) {
        projected_capital += QLI.V_K.real();
        capitalized += QLI.V_KC;
      }
    }
    ASSERT_FALSE(rows_found.empty());
    // The projection ends on a paid debt: the last projected row leaves nothing.
    for (auto it = rows_found.rbegin(); it != rows_found.rend(); ++it) {
      if (it->CONCEPTO.empty()) {
        ASSERT_EQ(it->SALDO, 0);
        break;
      }
    }
    // Capital of the projected rows plus the payments applied is the debt: the loan value plus
    // the capitalized interest...
    ASSERT_EQ(LOC.VLR_DEUDA, MSP.VALOR + capitalized);
    ASSERT_EQ(LOC.CAPITAL_APL, LOC.VLR_DEUDA);
    // ... where a payment is applied whole or not at all, and only under modes "A" and "V".
    const bool payments_apply = MSP.TIPO_INT == "A" || MSP.TIPO_INT == "V";
    const double applied = LOC.CAPITAL_APL - projected_capital;
    ASSERT_TRUE(applied == 0 || (payments_apply && applied == 25000)) << applied;
  }
}

TEST_F(Invariants, ALoanThatCapitalizesTakesItsWaitingPaymentBeforeItCanBeCutShort) {
  // Loans whose installment stays below the interest until a large ledger payment, dated
  // after the planned installments, brings the debt down (or does not). The projection never
  // ends as unable to amortize while that payment waits: it ends paid, or with the warning
  // after the payment's turn.
  sql("INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, ESTADO, TIPO_MOV) VALUES "
      "('E1','L1','2025-09-10','ABON', 1, 'A', 'C');");
  Generator gen{600};
  const char* modes[] = {"A", "V"};
  const char* calendars[] = {"C", "J", ""};
  int paid = 0;
  int warned = 0;
  for (int loan = 0; loan < 120; ++loan) {
    set_up_loan();
    MSP.VALOR = gen.in(10, 500) * 10000.0;
    MSP.DEBITOS = MSP.VALOR;
    MSP.CREDITOS = 0.5;  // no whole-unit balance equals it: the count does not stop the loan
    MSP.I = gen.in(1200, 4800) / 100.0;
    MSP.TIPO_INT = modes[gen.in(0, 1)];
    MSP.CALENDARIO = calendars[gen.in(0, 2)];
    MSP.AMORTIZACION = 30;
    MSP.DIAS_INT = 30;
    MSP.PLAZO = 30 * gen.in(1, 3);
    MSP.F_INICIO = runtime::day_number(2025, gen.in(1, 3), gen.in(1, 28));
    const double first_interest = MSP.VALOR * MSP.I / 100 / 360 * 30;
    MSP.VLR_CUOTA = std::floor(first_interest * gen.in(30, 95) / 100);
    // A payment of 50 % to 99 % of the loan: most leave an interest the installment covers.
    const double payment = std::floor(MSP.VALOR * gen.in(50, 99) / 100);
    sql("UPDATE LIB SET VALOR = " + std::to_string(payment) + ";");
    const std::string trace = "loan " + std::to_string(loan) + ": valor " + std::to_string(MSP.VALOR) + " cuota " +
                              std::to_string(MSP.VLR_CUOTA) + " i " + std::to_string(MSP.I) + " modo " +
                              MSP.TIPO_INT.str() + " pago " + std::to_string(payment);
    SCOPED_TRACE(trace);
    const runtime::Status opened = session.open_database(path_);
    ASSERT_TRUE(opened) << opened.message();

    LOC = Loc{};
    QLI.empty();
    progress_.warnings.clear();
    schedule_.generate_schedule();
    session.close_database();

    // The payment was taken, whole, in the turn of its date.
    ASSERT_EQ(QCP.count(), 1u);
    QCP.get(1);
    ASSERT_EQ(QCP.VLRFUT.value(), 0);
    const auto r = rows();
    const auto payment_row = std::find_if(r.begin(), r.end(), [](const voska_testing::Row& row) { return !row.CONCEPTO.empty(); });
    ASSERT_NE(payment_row, r.end());
    ASSERT_TRUE(std::any_of(payment_row + 1, r.end(), [](const voska_testing::Row& row) { return row.CONCEPTO.empty(); }))
        << "no projected row after the payment";
    if (progress_.warnings.empty()) {
      ++paid;
      ASSERT_EQ(r.back().SALDO, 0);
      ASSERT_EQ(LOC.CAPITAL_APL, LOC.VLR_DEUDA);
    } else {
      ++warned;
      ASSERT_EQ(progress_.warnings.size(), 1u);
      ASSERT_NE(progress_.warnings[0].find("la cuota no alcanza a amortizar"), std::string::npos)
          << progress_.warnings[0];
      ASSERT_GT(r.back().SALDO, 0);
    }
  }
  // Both endings occur among these loans.
  EXPECT_GT(paid, 0);
  EXPECT_GT(warned, 0);
}

}  // namespace
}  // namespace schedule
