#include <cmath>

#include <gtest/gtest.h>

#include "appdata/records.h"
#include "schedule/progress_number_text.h"
#include "testing/schedule_loan_fixture.h"

namespace schedule {
namespace {

using runtime::Ymd;
using voska_testing::LoanFixture;

class Projection : public LoanFixture {};

TEST_F(Projection, TheWorkedExampleOfAMillionAtTwentyFourPercent) {
  run();
  const auto r = rows();
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0].V_I, 20000);
  EXPECT_EQ(r[0].V_K, 80000);
  EXPECT_EQ(r[0].SALDO, 920000);
  EXPECT_EQ(r[1].V_I, 18400);
  EXPECT_EQ(r[1].V_K, 81600);
  EXPECT_EQ(r[1].SALDO, 838400);
  EXPECT_EQ(r[0].PAGADO, "");
  EXPECT_EQ(r[1].PAGADO, "");
  // The last installment pays what is left and the balance ends at zero.
  EXPECT_EQ(r.back().SALDO, 0);
  EXPECT_LE(r.back().V_K + r.back().V_I, 100000);
  int64_t capital = 0;
  for (const auto& row : r) capital += row.V_K;
  EXPECT_EQ(capital, 1000000);
  EXPECT_TRUE(progress_.warnings.empty());
}

TEST_F(Projection, InstallmentsTheOutstandingBalanceShowsAsCoveredAreMarkedPaid) {
  MSP.DEBITOS = 900000;
  run();
  const auto r = rows();
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0].PAGADO, "!");
  EXPECT_EQ(r[1].PAGADO, "!");
  EXPECT_EQ(r[2].PAGADO, "");
}

TEST_F(Projection, ProgressTextsOfTheFirstTurns) {
  MSP.PLAZO = 90;  // three planned installments of a loan that takes longer
  run();
  ASSERT_GE(progress_.user_strings.size(), 2u);
  EXPECT_EQ(progress_.user_strings[0], " Cuota Nro 0 de 3");
  EXPECT_EQ(progress_.pct_texts[0], " Saldo 0");
  EXPECT_EQ(progress_.user_strings[1], " Cuota Nro 1 de 3");
  EXPECT_EQ(progress_.pct_texts[1], " Saldo 1000000");
  EXPECT_EQ(progress_.titles.back(), "Generando Compromisos");
  EXPECT_EQ(progress_.yields, progress_.updates);
}

struct DateCase {
  const char* name;
  Ymd start;
  int step;
  const char* calendar;
  std::vector<Ymd> dates;
};

class InstallmentDates : public LoanFixture, public ::testing::WithParamInterface<DateCase> {};

TEST_P(InstallmentDates, FollowTheCalendarRules) {
  const DateCase& c = GetParam();
  CMP.COD_INTERES = "";  // no interest: every installment is capital only
  MSP.VALOR = 1000.0 * static_cast<double>(c.dates.size());
  MSP.VLR_CUOTA = 1000;
  MSP.AMORTIZACION = c.step;
  MSP.PLAZO = c.step * static_cast<int>(c.dates.size());
  MSP.CALENDARIO = c.calendar;
  MSP.F_INICIO = runtime::day_number(c.start.year, c.start.month, c.start.day);
  run();
  std::vector<Ymd> dates;
  for (const auto& row : rows()) dates.push_back(row.date);
  EXPECT_EQ(dates, c.dates);
}

INSTANTIATE_TEST_SUITE_P(
    Schedule, InstallmentDates,
    ::testing::Values(
        DateCase{"FifteenDaysCommonYear", {2023, 1, 15}, 15, "C",
                 {{2023, 1, 15}, {2023, 1, 30}, {2023, 2, 15}, {2023, 2, 28}, {2023, 3, 15}, {2023, 3, 30},
                  {2023, 4, 15}, {2023, 4, 30}}},
        DateCase{"FifteenDaysLeapYear", {2024, 1, 15}, 15, "C",
                 {{2024, 1, 15}, {2024, 1, 30}, {2024, 2, 15}, {2024, 2, 29}, {2024, 3, 15}, {2024, 3, 30}}},
        DateCase{"ThirtyDaysFromTheThirtiethOfJanuary", {2023, 1, 30}, 30, "C",
                 {{2023, 1, 30}, {2023, 3, 2}, {2023, 4, 2}, {2023, 5, 2}}},
        DateCase{"ThirtyDaysFromTheSecondOfFebruary", {2023, 2, 2}, 30, "C",
                 {{2023, 2, 2}, {2023, 2, 28}, {2023, 3, 30}, {2023, 4, 30}}},
        DateCase{"ThirtyDaysAcrossTheYearEnd", {2024, 11, 30}, 30, "C",
                 {{2024, 11, 30}, {2024, 12, 30}, {2025, 1, 30}, {2025, 3, 2}}},
        DateCase{"WithoutTheCalendarEveryStepIsExact", {2023, 1, 30}, 30, "",
                 {{2023, 1, 30}, {2023, 3, 1}, {2023, 3, 31}, {2023, 4, 30}}},
        // Lower-case "c" moves the end of February but steps exactly.
        DateCase{"LowerCaseC", {2023, 2, 15}, 15, "c", {{2023, 2, 15}, {2023, 2, 28}, {2023, 3, 17}, {2023, 4, 1}}},
        // 365-day installments step a whole year, never the low eight bits of the step.
        DateCase{"YearlyInstallments", {2023, 3, 1}, 365, "", {{2023, 3, 1}, {2024, 2, 29}, {2025, 2, 28}}}),
    [](const ::testing::TestParamInfo<DateCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(Projection, InterestAboveTheInstallmentIsCapitalized) {
  MSP.VLR_CUOTA = 15000;  // interest of the first turn is 20,000
  MSP.PLAZO = 60;
  run();
  const auto r = rows();
  ASSERT_GE(r.size(), 1u);
  EXPECT_EQ(r[0].V_I, 20000);
  EXPECT_EQ(r[0].V_K, 0);
  EXPECT_EQ(r[0].V_KC, 5000);
  EXPECT_EQ(r[0].SALDO, 1005000);
}

TEST_F(Projection, AZeroInstallmentProjectsNothing) {
  MSP.VLR_CUOTA = 0;
  run();
  EXPECT_TRUE(rows().empty());
}

TEST_F(Projection, InsuranceFromTheMinimumValueOn) {
  CMP.COD_SEGURO = "SEG";
  MSP.FACTOR = 0.5;
  TNM.SEG_FACTOR1 = 2;
  TNM.SEG_FACTOR2 = 3;
  TNM.SEG_DIVISOR = 4;
  struct Case { double min; int64_t insurance; };
  // 0.5 / 100 * 1,000,000 * 3 * 2 / (4 * 1000) = 7.5, stored half away from zero.
  for (const Case c : {Case{1000000, 0}, Case{999999, 8}}) {
    SCOPED_TRACE(c.min);
    CMP.MIN_SEGURO = c.min;
    QLI.empty();
    run();
    const auto r = rows();
    ASSERT_FALSE(r.empty());
    for (const auto& row : r) EXPECT_EQ(row.V_S, c.insurance);
  }
}

TEST_F(Projection, AFractionBelowHalfAUnitCountsAsPaid) {
  CMP.COD_INTERES = "";
  MSP.VALOR = 1000.4;
  MSP.VLR_CUOTA = 500;
  MSP.PLAZO = 60;
  run();
  const auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].V_K, 500);
  EXPECT_TRUE(progress_.warnings.empty());
}

TEST_F(Projection, PastThePlanAnInstallmentThatCannotAmortizeEndsWithAWarning) {
  MSP.VLR_CUOTA = 15000;  // below the interest: the debt grows every turn
  MSP.PLAZO = 90;         // three planned installments
  run();
  // The fourth turn's row stays: its interest is in the debt, and its balance is the debt.
  const auto r = rows();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[3].V_K, 0);
  EXPECT_EQ(r[3].SALDO, r[2].SALDO + r[3].V_KC);
  ASSERT_EQ(progress_.warnings.size(), 1u);
  EXPECT_NE(progress_.warnings[0].find("cuota 4"), std::string::npos) << progress_.warnings[0];
}

TEST_F(Projection, NoProjectionRunsMoreThanTheTurnLimit) {
  MSP.VLR_CUOTA = 20000;  // exactly the interest: the debt never moves
  MSP.PLAZO = 0;  // no planned count: only the limit ends it
  run();
  // Every turn before the limit is a row of interest only, a month apart, the debt unchanged.
  const auto r = rows();
  ASSERT_EQ(r.size(), static_cast<size_t>(kMaxTurns));
  for (const size_t k : {size_t{0}, size_t{1}, r.size() - 1}) {
    SCOPED_TRACE("row " + std::to_string(k + 1));
    EXPECT_EQ(r[k].V_I, 20000);
    EXPECT_EQ(r[k].V_K, 0);
    EXPECT_EQ(r[k].SALDO, 1000000);
  }
  const auto day = [](const Ymd& d) { return runtime::day_number(d.year, d.month, d.day); };
  EXPECT_EQ(r[0].date, (Ymd{2025, 1, 30}));
  EXPECT_EQ(r[1].date, (Ymd{2025, 3, 2}));
  EXPECT_LT(day(r[kMaxTurns - 2].date), day(r[kMaxTurns - 1].date));
  // The warning names the turn it stopped at and the limit.
  ASSERT_EQ(progress_.warnings.size(), 1u);
  EXPECT_EQ(progress_.warnings[0], "La proyección se detuvo en la cuota 10001: se alcanzó el límite de " +
                                       std::to_string(kMaxTurns) + " cuotas.");
}

// Each kind of bad loan data is named in its own warning, and what can still be shown is.
TEST_F(Projection, BadLoanDataIsWarnedAboutAndNeverDividesByZero) {
  struct Case {
    int step;
    int term;
    double divisor;
    const char* warning;
  };
  const Case cases[] = {
      {0, 360, 1, "El préstamo L1 tiene una amortización de 0 días: no se pueden fechar sus cuotas y solo se "
                  "muestran los movimientos registrados."},
      {-30, 360, 1, "El préstamo L1 tiene una amortización de -30 días: no se pueden fechar sus cuotas y solo se "
                    "muestran los movimientos registrados."},
      {30, -360, 1, "El préstamo L1 tiene un plazo negativo (-360 días): se proyecta como si no tuviera plazo."},
      {30, 360, 0, "El tipo de nómina Q tiene el divisor del seguro en cero: las cuotas se proyectan sin seguro."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    set_up_loan();
    CMP.COD_SEGURO = "SEG";
    MSP.FACTOR = 1;
    MSP.AMORTIZACION = c.step;
    MSP.PLAZO = c.term;
    TNM.SEG_DIVISOR = c.divisor;
    progress_.warnings.clear();
    run();
    ASSERT_EQ(progress_.warnings.size(), 1u);
    EXPECT_EQ(progress_.warnings[0], c.warning);
    const auto r = rows();
    if (c.step <= 0) {
      EXPECT_TRUE(r.empty());  // no ledger rows in this loan, and nothing can be dated
      continue;
    }
    // The loan is still projected to the end: the worked example's first row, a zero balance.
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0].V_I, 20000);
    EXPECT_EQ(r[0].V_K, 80000);
    EXPECT_EQ(r.back().SALDO, 0);
    int64_t capital = 0;
    for (const auto& row : r) capital += row.V_K;
    EXPECT_EQ(capital, 1000000);
    if (c.divisor == 0) {
      for (const auto& row : r) EXPECT_EQ(row.V_S, 0);
    } else {
      EXPECT_GT(r[0].V_S, 0);  // the insurance the negative term leaves in place
    }
  }
}

TEST(NumberText, WholeNumbersWithoutDecimalsAndOthersWithTwo) {
  struct Case { double value; const char* text; };
  const Case cases[] = {
      {0, "0"}, {-0.0, "0"}, {24, "24"}, {-3, "-3"}, {999999999999999, "999999999999999"},
      {1e15, "1000000000000000.00"}, {12.5, "12.50"}, {-0.125, "-0.13"}, {NAN, "0"}, {INFINITY, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(number_text(c.value), c.text) << c.value;
    std::string out = "Saldo ";
    append_number_text(out, c.value);
    EXPECT_EQ(out, std::string("Saldo ") + c.text);
  }
}

}  // namespace
}  // namespace schedule
