// The form's arithmetic on the schedule: a row's installment amount, the column totals, the
// exempt value and the amount to pay. The printed form and every other view of the schedule
// (the `voska schedule` table) use these, so they always show the same figures.
// Pure functions of their arguments; safe on any thread.
#pragma once

#include "form/report_variables.h"
#include "schedule/installments.h"

namespace form {

// The installment amount of `row`: capital plus interest (a decimal sum) plus the
// capitalizable interest, rounded to a whole unit. Insurance is not part of it.
double installment_amount(const schedule::QliRow& row);

// Adds `row` to the column totals in RPT (V_KT, V_IT, V_ST, V_MT, V_KC, VTOTAL), each partial
// sum rounded to a whole unit. Capital of a row marked "P" stays out of V_KT but counts in
// VTOTAL.
void add_to_totals(ReportVariables& RPT, const schedule::QliRow& row);

// The exempt value: the loan's value minus its base value, in whole units.
double exempt_value(double loan_value, double base_value);

// The amount to pay: capital, interest, insurance and fourth-column totals, summed in decimal.
double amount_to_pay(const ReportVariables& RPT);

}  // namespace form
