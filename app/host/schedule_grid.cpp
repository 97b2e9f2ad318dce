/*
 * Lays a schedule view out as cells of text: header lines, column titles, the opening row, the
 * schedule's rows and the totals. Cells belong to their columns by position alone, so adding or
 * moving a column means changing the opening, schedule and totals rows alike. Amounts come in as
 * doubles and leave as grouped text.
 */
#include "app/host/schedule_grid.h"

#include "app/host/listing_numbers.h"
#include "runtime/values/picture.h"

namespace app::host {
namespace {

// The form's date picture, "dd.mm.yyyy".
std::string form_date(runtime::DayNumber day) {
  // Parsed on the first call and kept for the later ones.
  static const runtime::Picture picture = *runtime::Picture::parse("@d6.");
  return day > 0 ? picture.format(static_cast<double>(day)) : "";
}

std::string period_text(int32_t period) {
  std::string digits = std::to_string(period);
  // Pads to three digits: 7 gives "007", 45 gives "045", and 1234 stays whole. The size is
  // compared before the subtraction, which would wrap around for a longer number because it is
  // unsigned.
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Blank when zero, as the form's "b" pictures leave it.
std::string units_or_blank(double units) { return units == 0 ? "" : grouped_units(static_cast<int64_t>(units)); }
// The test is on the unrounded value, so 0.001 shows as "0.00" and not as blank.
std::string cents_or_blank(double value) { return value == 0 ? "" : grouped_cents(value); }

}  // namespace

ScheduleGrid schedule_grid(const ScheduleView& view) {
  const LoanHeader& loan = view.loan;
  ScheduleGrid grid;
  grid.header_lines = {
      "Empleado : " + loan.employee + "  " + loan.name,
      "Préstamo No. : " + loan.loan + "  " + loan.description,
      "Clase : " + loan.loan_class + "  " + loan.class_description,
      "Valor Préstamo : " + grouped_cents(loan.value) + "  Iniciación : " + form_date(loan.start) +
          "  Plazo : " + std::to_string(loan.term_days) + " días  Amortización : " +
          std::to_string(loan.days_between) + " días"};
  grid.columns = {{"Fecha", true},    {"Periodo", true}, {"Capital", true}, {"Capitalizable", true},
                  {"Intereses", true}, {"Cuota", true},  {"Saldo", true},   {"Seguro", true},
                  {"P", false},        {"Asociado", false}};
  // The opening row: period 000 and the loan's value as the balance.
  grid.rows.push_back({"", "000", "", "", "", "", grouped_cents(loan.value)});
  for (const ScheduleRow& row : view.rows) {
    const schedule::QliRow& q = row.fields;
    std::string concept_text(q.CONCEPTO.clipped());
    if (!row.concept_description.empty()) concept_text += " " + row.concept_description;
    // Saldo is empty for a ledger row; a projected row shows it even when it is zero.
    grid.rows.push_back({form_date(row.date), period_text(row.period), units_or_blank(q.V_K.real()),
                         cents_or_blank(q.V_KC), units_or_blank(q.V_I.real()), units_or_blank(row.installment),
                         row.from_ledger ? "" : grouped_cents(q.SALDO), units_or_blank(q.V_S.real()),
                         std::string(q.PAGADO.clipped()), concept_text});
  }
  const form::ReportVariables& totals = view.totals;
  // The empty cells under Periodo and Saldo keep the later totals beneath their own titles.
  grid.rows.push_back({"Totales ..", "", units_or_blank(totals.V_KT), units_or_blank(totals.V_KC),
                       units_or_blank(totals.V_IT), units_or_blank(totals.VTOTAL), "", units_or_blank(totals.V_ST)});
  // The cast drops any fraction toward zero, and a zero amount shows as "0" here, unlike in the
  // columns.
  grid.amount_to_pay = grouped_units(static_cast<int64_t>(totals.VALOR));
  grid.exempt_value = grouped_units(static_cast<int64_t>(totals.VLR_EXC));
  return grid;
}

}  // namespace app::host
