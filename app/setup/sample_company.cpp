/*
 * Fills the payroll tables with a sample company: settings, payroll types, loan classes, concepts,
 * employees, loans, ledgers and payroll periods. Each row goes through one Inserter, which keeps
 * the first error, so load_sample_company runs straight down and reports once at the end. The
 * loans differ in calendar, interest mode, class and payment form, and some lack one of these. The
 * tables must exist already, and no transaction is opened here: the caller needs one if a failed
 * load is to leave no rows behind.
 */
#include "app/setup/sample_company.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/values/dates.h"
#include "runtime/values/decimal.h"

namespace app::setup {
namespace {

using runtime::Status;

// A column and its value; nullopt stores NULL.
using Column = std::pair<const char*, std::optional<std::string>>;

// Keeps a reference to the connection, which must outlive it.
class Inserter {
 public:
  explicit Inserter(runtime::sql::Connection& db) : db_(db) {}

  // Inserts one row; remembers the first failure and skips the rest after it.
  void row(const char* table, const std::vector<Column>& columns) {
    if (!status_) return;
    std::string names, placeholders;
    // These are views into the strings of `columns`, which stay in place until the statement has
    // run.
    std::vector<std::string_view> values;
    for (const Column& column : columns) {
      // A null column is left out of the statement altogether, so the database fills in the
      // column's default, which is NULL unless the schema sets another. At least one column must
      // have a value, or the lists come out empty.
      if (!column.second) continue;
      // Tests what has been added and not the position, so a skipped first column leaves no stray
      // comma.
      if (!values.empty()) {
        names += ", ";
        placeholders += ", ";
      }
      names += column.first;
      values.push_back(*column.second);
      // Numbered by the values kept, after the push, so the placeholders start at $1 and have no
      // gaps. For class VIVI, COD_SEGURO is null and MIN_SEGURO takes $4.
      placeholders += "$" + std::to_string(values.size());
    }
    // Table and column names are pasted into the text as they are, so they have to be literals
    // from this code; the values are bound.
    std::string text = std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + placeholders + ")";
    status_ = runtime::sql::execute(db_, text, values);
    // The table's name goes in front of the message, as the caller cannot otherwise tell which of
    // the many rows failed.
    if (!status_) status_ = Status::error(std::string(table) + ": " + status_.message());
  }
  const Status& status() const { return status_; }

 private:
  runtime::sql::Connection& db_;
  Status status_;
};

// Months and periods are stored as text of two digits, so 7 becomes "07". Every writer of such a
// key has to use the same width for lookups to match.
std::string two_digits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::string iso(int year, int month, int day) { return runtime::iso_date(runtime::day_number(year, month, day)); }

// Filled by position in load_sample_company. Many neighbours share a type, so a field added or
// moved here would shift values into the wrong columns, often without a compile error.
struct Loan {
  const char* employee;
  const char* number;
  const char* description;
  std::string loan_date, approval_date;
  std::optional<std::string> loan_class;
  std::string first_installment;
  double value, debits, credits;
  int term_days, step_days;
  std::string interest_mode;
  double rate;
  double exempt_base;
  int interest_days;
  double installment;
  double insurance_factor;
  std::string calendar;
  std::optional<std::string> payment_form;
};

// Two decimals for every amount, and for the rate and the insurance factor too: 16.5 is stored as
// "16.50" and 0.05 as "0.05". A factor with a third decimal would be rounded.
std::string number(double value) { return runtime::real_to_fixed(value, 2); }

// The fixed installment that pays `value` off in `count` steps of `step_days` at `rate` percent
// a year on a 360-day year, rounded up to a hundred pesos.
double annuity(double value, double rate, int step_days, int count) {
  // The rate for one step: 10.5 percent over 30 of 360 days gives 0.00875.
  double r = rate / 100.0 / 360.0 * step_days;
  // The standard annuity formula. For 180000000 in 360 steps at 0.00875 it gives about 1646530.
  // The rate must be above zero, since a zero rate would divide zero by zero.
  double payment = value * r / (1.0 - std::pow(1.0 + r, -count));
  // Rounding up, here to 1646600, keeps the installment from falling short of paying the loan off
  // within `count` steps.
  return std::ceil(payment / 100.0) * 100.0;
}

void insert_loan(Inserter& in, const Loan& loan) {
  in.row("MSP", {{"EMPLEADO", loan.employee},
                 {"N_PRESTAMO", loan.number},
                 {"DESCRIPCION", loan.description},
                 {"F_PRESTAMO", loan.loan_date},
                 {"F_APROBADO", loan.approval_date},
                 {"CLASE_PRE", loan.loan_class},
                 {"F_INICIO", loan.first_installment},
                 {"VALOR", number(loan.value)},
                 {"DEBITOS", number(loan.debits)},
                 {"CREDITOS", number(loan.credits)},
                 {"PLAZO", std::to_string(loan.term_days)},
                 {"AMORTIZACION", std::to_string(loan.step_days)},
                 {"TIPO_INT", loan.interest_mode},
                 {"I", number(loan.rate)},
                 {"VLR_BASE", number(loan.exempt_base)},
                 {"DIAS_INT", std::to_string(loan.interest_days)},
                 {"VLR_CUOTA", number(loan.installment)},
                 {"FACTOR", number(loan.insurance_factor)},
                 {"CALENDARIO", loan.calendar},
                 {"FORMAPAGO", loan.payment_form}});
}

// Also filled by position: `value` and `paid` stand side by side with the same type, so swapping
// them would compile.
struct Movement {
  std::string date;
  const char* concept_code;
  const char* type;
  double value;
  double paid;
  const char* value_by;  // "P": the capital is the alternate value
  double alternate;
  const char* state;  // blank: the form ignores the movement
};

// No ID is passed, so the database assigns it. Several movements share a date, and the order of
// the list is the order in which they are inserted.
void insert_ledger(Inserter& in, const char* employee, const char* loan, const std::vector<Movement>& movements) {
  for (const Movement& m : movements) {
    in.row("LIB", {{"EMPLEADO", employee},
                   {"N_PRESTAMO", loan},
                   {"FECHA", m.date},
                   {"CONCEPTO", m.concept_code},
                   {"VALOR", number(m.value)},
                   {"VLR_PAGADO", number(m.paid)},
                   {"VAL_POR", m.value_by},
                   {"ESTADO", m.state},
                   {"TIPO_MOV", m.type},
                   {"VLR_ALTERNO", number(m.alternate)}});
  }
}

// Periods of every payroll type and class: quincenal 01..24 (1-15 and 16-end of each month),
// mensual 01..12, numbered within the year.
void insert_calendar(Inserter& in, int first_year, int last_year) {
  // Both classes get the same periods for both payroll types, because the sample employees use all
  // four pairs.
  for (const char* payroll_class : {"01", "02"}) {
    for (int year = first_year; year <= last_year; ++year) {
      for (int month = 1; month <= 12; ++month) {
        // Taken from the real calendar, so the second half of February ends on the 29th in 2024
        // and on the 28th in 2025.
        int last = runtime::days_in_month(year, month);
        std::string y = std::to_string(year), m = two_digits(month);
        // Each month takes two numbers in the year: March has 2 * 3 - 1 = 5 for days 1 to 15 and 6
        // for the rest, stored as "05" and "06".
        in.row("CPR", {{"TIPO_NOM", "Q"}, {"CLASE_NOM", payroll_class}, {"Ano", y}, {"MES", m},
                       {"PERIODO", two_digits(2 * month - 1)}, {"F_INICIO", iso(year, month, 1)},
                       {"F_FINAL", iso(year, month, 15)}});
        in.row("CPR", {{"TIPO_NOM", "Q"}, {"CLASE_NOM", payroll_class}, {"Ano", y}, {"MES", m},
                       {"PERIODO", two_digits(2 * month)}, {"F_INICIO", iso(year, month, 16)},
                       {"F_FINAL", iso(year, month, last)}});
        // A monthly period has the number of its month, so PERIODO and MES are equal.
        in.row("CPR", {{"TIPO_NOM", "M"}, {"CLASE_NOM", payroll_class}, {"Ano", y}, {"MES", m},
                       {"PERIODO", m}, {"F_INICIO", iso(year, month, 1)}, {"F_FINAL", iso(year, month, last)}});
      }
    }
  }
}

}  // namespace

Status load_sample_company(runtime::sql::Connection& db) {
  Inserter in(db);

  in.row("AJUSTES", {{"CLAVE", "EMPRESA"}, {"VALOR", "Comercializadora Andina de Alimentos S.A.S."}});
  in.row("AJUSTES", {{"CLAVE", "USUARIO"}, {"VALOR", "MRODRIGUEZ"}});
  in.row("MAM", {{"CODIGO", "NOM-BOG"}, {"DESCRIPCION", "Nómina Bogotá"}});

  // "Q" and "M" are also the codes used by the employees and by insert_calendar, so a new payroll
  // type needs periods there as well.
  in.row("TNM", {{"TIPO_NOM", "Q"}, {"DESCRIPCION", "Nómina quincenal"}, {"SEG_DIVISOR", "2"},
                 {"SEG_FACTOR1", "1000"}, {"SEG_FACTOR2", "1"}});
  in.row("TNM", {{"TIPO_NOM", "M"}, {"DESCRIPCION", "Nómina mensual"}, {"SEG_DIVISOR", "1"},
                 {"SEG_FACTOR1", "1000"}, {"SEG_FACTOR2", "1"}});

  // The four classes cover the four cases: LIBR has an interest and an insurance code, VIVI only
  // interest, EDUC only insurance, and CALA neither.
  in.row("CMP", {{"CLASE_PRE", "LIBR"}, {"DESCRIPCION", "Préstamo de libre inversión"}, {"COD_INTERES", "INT"},
                 {"COD_SEGURO", "SEG"}, {"MIN_SEGURO", "2000000"}});
  in.row("CMP", {{"CLASE_PRE", "VIVI"}, {"DESCRIPCION", "Préstamo de vivienda"}, {"COD_INTERES", "INT"},
                 {"COD_SEGURO", std::nullopt}, {"MIN_SEGURO", "0"}});
  in.row("CMP", {{"CLASE_PRE", "EDUC"}, {"DESCRIPCION", "Auxilio educativo"}, {"COD_INTERES", std::nullopt},
                 {"COD_SEGURO", "SEG"}, {"MIN_SEGURO", "500000"}});
  in.row("CMP", {{"CLASE_PRE", "CALA"}, {"DESCRIPCION", "Calamidad doméstica"}, {"COD_INTERES", std::nullopt},
                 {"COD_SEGURO", std::nullopt}, {"MIN_SEGURO", "0"}});

  // Codes have four characters. 0399 must stay out of this table, because a ledger row below uses
  // it as the concept that cannot be found.
  in.row("CPT", {{"CONCEPTO", "0301"}, {"DESCRIPCION", "Cuota préstamo a empleados"}});
  in.row("CPT", {{"CONCEPTO", "0302"}, {"DESCRIPCION", "Intereses sobre préstamos"}});
  in.row("CPT", {{"CONCEPTO", "0303"}, {"DESCRIPCION", "Seguro de vida deudores"}});
  in.row("CPT", {{"CONCEPTO", "0304"}, {"DESCRIPCION", "Abono extraordinario a capital por prima de servicios"}});
  in.row("CPT", {{"CONCEPTO", "0305"}, {"DESCRIPCION", "Desembolso de préstamo"}});

  in.row("FPF", {{"FORMAPAGO", "NOMINA"}, {"DESCRIPCION", "Descuento por nómina"}});
  in.row("FPF", {{"FORMAPAGO", "PRIMA"}, {"DESCRIPCION", "Descuento de prima semestral"}});
  in.row("FPF", {{"FORMAPAGO", "CAJA"}, {"DESCRIPCION", "Pago directo en caja"}});

  struct Person { const char* code; const char* surnames; const char* names; const char* type; const char* cls; };
  // The last two values pick the employee's payroll calendar. A pair that insert_calendar does not
  // write would leave the employee's loans without periods.
  for (const Person& p : {Person{"1001", "Gómez Restrepo", "Carlos Andrés", "Q", "01"},
                          Person{"1002", "Peñalosa Muñoz", "María Fernanda", "M", "01"},
                          Person{"1003", "Rodríguez Ospina", "Juan David", "Q", "02"},
                          Person{"1004", "Castaño Vélez", "Luz Ángela", "M", "02"},
                          Person{"1005", "Hernández Betancur", "Jorge Eliécer", "Q", "01"},
                          Person{"1006", "Zapata Arango", "Diana Marcela", "M", "01"}}) {
    in.row("EMP", {{"EMPLEADO", p.code}, {"APELLIDOS", p.surnames}, {"NOMBRES", p.names}, {"TIPO_NOM", p.type},
                   {"CLASE_NOM", p.cls}});
  }

  // The richest loan: quincenal, 30-day calendar across February of a leap year, interest
  // mode "A", insurance, and a ledger with paid installments, a prepayment between two
  // installment dates, a "P" capital row, a blank-state row and a concept CPT lacks.
  insert_loan(in, {"1001", "P-2024-001", "Libre inversión vehículo", "2024-01-05", "2024-01-10", "LIBR",
                   "2024-01-15", 12000000, 12000000, 2150000, 720, 15, "A", 18, 4000000, 15, 320000, 0.05, "C",
                   "NOMINA"});
  // Capital and interest of each of the first three installments add up to the 320000 of the loan,
  // as in 230000 + 90000; insurance is a row of its own. The first interest is 12000000 at 18
  // percent over 15 of 360 days, which is 90000. The row of 2024-02-29 carries the full 320000 as
  // its value and the capital, 240500, as the alternate.
  insert_ledger(in, "1001", "P-2024-001",
                {{"2024-01-05", "0305", "C", 12000000, 0, "", 0, ""},
                 {"2024-01-15", "0301", "C", 230000, 230000, "", 0, "A"},
                 {"2024-01-15", "0302", "I", 90000, 90000, "", 0, "A"},
                 {"2024-01-15", "0303", "S", 3000, 3000, "", 0, "A"},
                 {"2024-01-30", "0301", "C", 233450, 233450, "", 0, "A"},
                 {"2024-01-30", "0302", "I", 86550, 86550, "", 0, "A"},
                 {"2024-01-30", "0303", "S", 3000, 3000, "", 0, "A"},
                 {"2024-02-15", "0301", "C", 236950, 236950, "", 0, "A"},
                 {"2024-02-15", "0302", "I", 83050, 83050, "", 0, "A"},
                 {"2024-02-15", "0303", "S", 3000, 3000, "", 0, "A"},
                 {"2024-02-29", "0301", "C", 320000, 0, "P", 240500, "A"},
                 {"2024-03-08", "03041", "C", 1000000, 1000000, "", 0, "A"},
                 {"2024-03-15", "0399", "M", 15000, 15000, "", 0, "A"}});
  // Quincenal periods of 2024 in which the loan was deducted (cumulative capital).
  struct Deduction { const char* month; const char* period; double before, after, interest; };
  // Each `before` repeats the last `after`, and the difference is the capital in the ledger:
  // 463450 - 230000 = 233450 on 30 January. Period "03" is the first half of February, numbered as
  // in insert_calendar.
  for (const Deduction& d : {Deduction{"01", "01", 0, 230000, 90000}, Deduction{"01", "02", 230000, 463450, 86550},
                             Deduction{"02", "03", 463450, 700400, 83050}}) {
    // The type and class are written out here and must match those of employee 1001 above.
    in.row("PCD", {{"TIPO_NOM", "Q"}, {"CLASE_NOM", "01"}, {"EMPLEADO", "1001"}, {"N_PRESTAMO", "P-2024-001"},
                   {"ANO", "2024"}, {"MES", d.month}, {"PERIODO", d.period}, {"VLR_ANTERIOR", number(d.before)},
                   {"VLR_ACTUAL", number(d.after)}, {"VLR_INTERES", number(d.interest)}});
  }

  // Mensual, 30-day calendar from 30 January of a common year, mode "V", no ledger rows.
  insert_loan(in, {"1002", "P-2023-014", "Crédito de vivienda", "2024-12-02", "2024-12-10", "VIVI", "2025-01-30",
                   45000000, 45000000, 0, 3600, 30, "V", 12, 0, 30, 650000, 0, "C", "NOMINA"});
  // Quincenal under "C" across February of a common year; no interest mode; no payment form.
  insert_loan(in, {"1003", "P-2024-007", "Auxilio educativo posgrado", "2024-12-20", "2025-01-08", "EDUC",
                   "2025-01-15", 4800000, 4800000, 0, 360, 15, "", 0, 0, 15, 200000, 0.05, "C", std::nullopt});
  // A class that CMP does not hold: the form ends with its message.
  insert_loan(in, {"1003", "P-2024-030", "Anticipo de prima", "2024-11-01", "2024-11-05", "ANTI", "2024-11-30",
                   900000, 900000, 0, 90, 15, "", 0, 0, 15, 150000, 0, "C", "PRIMA"});
  // Mensual with the 365.25-day year ("J"), mode "V" and insurance.
  insert_loan(in, {"1004", "P-2024-010", "Libre inversión estudio", "2024-03-01", "2024-03-04", "LIBR",
                   "2024-03-30", 8000000, 8000000, 0, 1080, 30, "V", 16.5, 1000000, 30, 290000, 0.05, "J",
                   "PRIMA"});
  // A class with an interest code but neither mode: no interest; every step exactly 15 days.
  insert_loan(in, {"1005", "P-2024-015", "Compra de electrodomésticos", "2024-07-01", "2024-07-03", "LIBR",
                   "2024-07-15", 3000000, 3000000, 0, 180, 15, "", 18, 0, 15, 250000, 0, "", "CAJA"});
  // Interest above the installment in the first turn (capitalized), until a prepayment lowers the balance.
  insert_loan(in, {"1006", "P-2024-020", "Libre inversión refinanciado", "2024-06-01", "2024-06-05", "LIBR",
                   "2024-06-30", 20000000, 20000000, 0, 2160, 30, "A", 24, 0, 30, 350000, 0, "", "NOMINA"});
  // At 24 percent, 30 days on 20000000 cost 400000, which is 50000 more than the installment of
  // 350000. After these 8000000 a balance near 12000000 costs about 240000, so the installment
  // covers the interest again.
  insert_ledger(in, "1006", "P-2024-020", {{"2024-07-20", "03041", "C", 8000000, 8000000, "", 0, "A"}});
  // A loan with no class at all.
  insert_loan(in, {"1006", "P-2024-031", "Préstamo sin clasificar", "2024-08-01", "2024-08-01", std::nullopt,
                   "2024-08-30", 500000, 500000, 0, 60, 30, "", 0, 0, 30, 250000, 0, "", "CAJA"});

  // Thirty-year loans for the benchmarks: about 720 quincenal and about 360 monthly installments.
  insert_loan(in, {"1005", "P-BENCH-720", "Hipoteca quincenal a 30 años", "2024-12-01", "2024-12-10", "VIVI",
                   "2025-01-15", 180000000, 180000000, 0, 10800, 15, "V", 10.5, 0, 15,
                   annuity(180000000, 10.5, 15, 720), 0, "C", "NOMINA"});
  // The count given to annuity has to equal the term divided by the step, 10800 / 30 = 360 here
  // and 10800 / 15 = 720 above, or the installment would not fit the term.
  insert_loan(in, {"1004", "P-BENCH-360", "Hipoteca mensual a 30 años", "2024-12-01", "2024-12-10", "VIVI",
                   "2025-01-30", 180000000, 180000000, 0, 10800, 30, "V", 10.5, 0, 30,
                   annuity(180000000, 10.5, 30, 360), 0, "C", "NOMINA"});

  // The range must cover every year a sample loan runs through; the earliest begins in 2024 and
  // the thirty-year ones reach 2054. It makes 34 years of 12 months with 3 rows for each of 2
  // classes, 2448 rows in all.
  insert_calendar(in, 2023, 2056);
  // The only check of the whole load: either ok, or the first failure with its table's name.
  return in.status();
}

}  // namespace app::setup
