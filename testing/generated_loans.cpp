/*
 * Fills a database with employees, their loans and some paid installments, then returns the keys
 * of the loans. One generator, seeded by the caller, supplies the random choices, so the sequence
 * of draws is part of the data: adding, removing or moving a draw changes what comes after it.
 * Employees are made until enough loans exist, and each loan is inserted before its ledger rows.
 * It all happens between one BEGIN and one COMMIT, and a failed statement rolls the whole batch
 * back.
 */
#include "testing/generated_loans.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <tuple>

#include "runtime/values/dates.h"
#include "runtime/values/decimal.h"

namespace voska_testing {
namespace {

std::string money(double value) { return runtime::real_to_fixed(value, 2); }

// The installment that pays `value` in `count` steps of `step_days` at `rate` percent a year
// (360-day year), rounded up to a hundred.
double installment(double value, double rate, int step_days, int count) {
  // Without interest the annuity formula below would divide zero by zero, so the value is split
  // evenly: 500000 in 36 steps is 13888.89, rounded up to 13900.
  if (rate <= 0) return std::ceil(value / count / 100.0) * 100.0;
  // Interest for one step as a fraction: 12 percent a year gives 0.01 for 30 days and 0.005 for
  // 15.
  const double r = rate / 100.0 / 360.0 * step_days;
  // The level payment of an annuity. For 1000000 at r = 0.01 in 24 steps it is about 47073.47,
  // which rounds up to 47100.
  return std::ceil(value * r / (1.0 - std::pow(1.0 + r, -count)) / 100.0) * 100.0;
}

}  // namespace

runtime::Result<std::vector<GeneratedLoan>> add_generated_loans(runtime::sql::Connection& db, int count,
                                                                uint64_t seed) {
  // std::mt19937_64's sequence is fixed by the standard; the distributions are not, so the
  // draws below are plain remainders.
  std::mt19937_64 random(seed);
  // Gives 0 to choices - 1; `choices` must not be zero.
  auto pick = [&random](uint64_t choices) { return static_cast<int>(random() % choices); };
  static const char* const kSurnames[] = {"Gómez", "Rodríguez", "Martínez", "López", "Muñoz", "Peña", "Castaño",
                                          "Ospina", "Vélez", "Zapata", "Betancur", "Restrepo"};
  static const char* const kNames[] = {"Ana María", "Luis Fernando", "Sofía", "Andrés Felipe", "Lucía", "José Ángel",
                                       "Valentina", "Camilo", "Natalia", "Iván Darío"};
  static const char* const kClasses[] = {"LIBR", "VIVI", "EDUC", "CALA"};
  static const char* const kPaymentForms[] = {"NOMINA", "PRIMA", "CAJA"};
  static const char* const kModes[] = {"A", "V", ""};
  static const double kRates[] = {0, 12, 18, 24};

  std::vector<GeneratedLoan> loans;
  // A failed BEGIN returns directly, since there is no transaction of this function to roll back
  // yet.
  if (runtime::Status begun = db.execute_script("BEGIN"); !begun) return begun;
  // The result of ROLLBACK is dropped so that the caller gets the error that caused it, prefixed
  // with the table or step that failed.
  auto fail = [&db](const std::string& what, const runtime::Status& status) {
    (void)db.execute_script("ROLLBACK");
    return runtime::Status::error(what + ": " + status.message());
  };
  int employee_number = 0;
  // A `count` of zero or less skips the loop, commits an empty transaction and returns an empty
  // list.
  while (static_cast<int>(loans.size()) < count) {
    ++employee_number;
    char employee[16];
    // Four digits are a minimum width: employee 10000 becomes "G10000", which still fits the
    // buffer.
    std::snprintf(employee, sizeof employee, "G%04d", employee_number);
    const bool quincenal = pick(2) == 0;
    const std::string surnames = std::string(kSurnames[pick(12)]) + " " + kSurnames[pick(12)];
    const std::string type = quincenal ? "Q" : "M";
    const std::string payroll_class = pick(2) == 0 ? "01" : "02";
    // These views point into `employee` and the strings above, which must live until execute
    // returns. Their order is that of $1 to $5.
    const std::string_view employee_row[] = {employee, surnames, kNames[pick(10)], type, payroll_class};
    if (runtime::Status s = runtime::sql::execute(
            db, "INSERT INTO EMP (EMPLEADO, APELLIDOS, NOMBRES, TIPO_NOM, CLASE_NOM) VALUES ($1, $2, $3, $4, $5)",
            employee_row);
        !s) {
      return fail("EMP", s);
    }
    // One to three loans. The inner loop checks `count` too, so the last employee may get fewer
    // than drawn here.
    const int of_employee = 1 + pick(3);
    for (int k = 0; k < of_employee && static_cast<int>(loans.size()) < count; ++k) {
      char number[32];
      // Numbered from the loans added so far, not per employee, so a number is not repeated within
      // a run.
      std::snprintf(number, sizeof number, "G-2024-%04d", static_cast<int>(loans.size()) + 1);
      // 24 + (0 to 96), hence 24 to 120 installments.
      const int installments = 24 + pick(97);
      const int step = quincenal ? 15 : 30;
      const double value = (1 + pick(60)) * 500000.0;
      const double rate = kRates[pick(4)];
      // An offset of 0 to 539 days, so the grant dates run from 2024-01-01 to 2025-06-23.
      const runtime::DayNumber granted = runtime::day_number(2024, 1, 1) + pick(540);
      const runtime::DayNumber first = granted + step;
      const double fixed = installment(value, rate, step, installments);
      const std::string granted_text = runtime::iso_date(granted);
      const std::string approved_text = runtime::iso_date(granted + pick(6));
      const std::string first_text = runtime::iso_date(first);
      const std::string value_text = money(value);
      // The term is in days, not installments: 24 steps of 15 days are stored as 360.
      const std::string term = std::to_string(installments * step);
      const std::string step_text = std::to_string(step);
      const std::string rate_text = money(rate);
      const std::string exempt = money(pick(3) == 0 ? std::floor(value / 3) : 0);
      const std::string fixed_text = money(fixed);
      const std::string factor = pick(2) == 0 ? "0.05" : "0";
      const std::string description = "Préstamo generado " + std::to_string(loans.size() + 1);
      // The order must match $1 to $19 below. `value_text` fills both VALOR and DEBITOS, and
      // `step_text` both AMORTIZACION and DIAS_INT. A braced list is evaluated from left to right,
      // so the draws inside it keep a fixed order.
      const std::string_view loan_row[] = {employee,      number,      description, granted_text, approved_text,
                                           kClasses[pick(4)], first_text, value_text, value_text,   term,
                                           step_text,     kModes[pick(3)], rate_text, exempt,     step_text,
                                           fixed_text,    factor,      pick(2) == 0 ? "C" : "J",
                                           kPaymentForms[pick(3)]};
      if (runtime::Status s = runtime::sql::execute(
              db,
              "INSERT INTO MSP (EMPLEADO, N_PRESTAMO, DESCRIPCION, F_PRESTAMO, F_APROBADO, CLASE_PRE, F_INICIO, VALOR,"
              " DEBITOS, PLAZO, AMORTIZACION, TIPO_INT, I, VLR_BASE, DIAS_INT, VLR_CUOTA, FACTOR, CALENDARIO,"
              " FORMAPAGO, CREDITOS) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16,"
              " $17, $18, $19, 0)",
              loan_row);
          !s) {
        return fail("MSP", s);
      }
      // About a third have paid installments in the ledger: capital and interest rows.
      const int paid = pick(3) == 0 ? 1 + pick(4) : 0;
      for (int i = 0; i < paid; ++i) {
        // The first payment falls on the loan's start date and the others follow one step apart.
        const std::string date = runtime::iso_date(first + i * step);
        // Capital is a flat 70 percent for each installment, not a real amortization schedule.
        // Interest is what remains, so the two rows add up to the installment: 47100 gives 32970
        // and 14130.
        const std::string capital = money(std::round(fixed * 0.7));
        const std::string interest = money(fixed - std::round(fixed * 0.7));
        for (const auto& [concept_code, kind, amount] :
             {std::tuple{"0301", "C", capital}, std::tuple{"0302", "I", interest}}) {
          const std::string_view movement[] = {employee, number, date, concept_code, amount, amount, kind};
          if (runtime::Status s = runtime::sql::execute(
                  db,
                  "INSERT INTO LIB (EMPLEADO, N_PRESTAMO, FECHA, CONCEPTO, VALOR, VLR_PAGADO, VAL_POR, ESTADO,"
                  " TIPO_MOV, VLR_ALTERNO) VALUES ($1, $2, $3, $4, $5, $6, '', 'A', $7, 0)",
                  movement);
              !s) {
            return fail("LIB", s);
          }
        }
      }
      // Added after the loan's rows are in. The size of this list numbers the next loan and ends
      // both loops, so it must grow exactly once per loan.
      loans.push_back({employee, number});
    }
  }
  if (runtime::Status committed = db.execute_script("COMMIT"); !committed) return fail("COMMIT", committed);
  return loans;
}

}  // namespace voska_testing
