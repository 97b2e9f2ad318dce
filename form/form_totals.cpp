/*
 * Reduces schedule rows to whole-unit figures: add_to_totals folds one row at a time into the
 * totals that amount_to_pay later combines, so every row must be added first.
 */
#include "form/form_totals.h"

#include "runtime/values/decimal.h"

namespace form {

using runtime::Decimal;

double installment_amount(const schedule::QliRow& row) {
  return whole_units((row.V_K.decimal() + row.V_I.decimal()).to_real() + row.V_KC);
}

void add_to_totals(ReportVariables& RPT, const schedule::QliRow& row) {
  if (row.VAL_POR.view() != "P") RPT.V_KT = whole_units(RPT.V_KT + row.V_K.real());
  RPT.V_IT = whole_units(RPT.V_IT + row.V_I.real());
  RPT.V_ST = whole_units(RPT.V_ST + row.V_S.real());
  RPT.V_MT = whole_units(RPT.V_MT + row.V_M.real());
  // Rounds after each row, not once at the end: three rows of 0.5 give 1, 2 and then 3, where a
  // single rounding of 1.5 would give 2.
  RPT.V_KC = whole_units(RPT.V_KC + row.V_KC);
  RPT.VTOTAL = whole_units(RPT.VTOTAL + ((row.V_K.decimal() + row.V_I.decimal()).to_real() + row.V_KC));
}

double exempt_value(double loan_value, double base_value) { return whole_units(loan_value - base_value); }

double amount_to_pay(const ReportVariables& RPT) {
  const Decimal sum = Decimal::from_real(RPT.V_KT) + Decimal::from_real(RPT.V_IT) + Decimal::from_real(RPT.V_ST) +
                      Decimal::from_real(RPT.V_MT);
  return whole_units(sum.to_real());
}

}  // namespace form
