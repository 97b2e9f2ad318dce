#include "app/schedule_table.h"

#include "app/host/listing_numbers.h"
#include "app/text_table.h"
#include "runtime/values/picture.h"
#include "runtime/values/printable.h"

namespace app {
namespace {

using Align = TextTable::Align;

// The form's date picture, "dd.mm.yyyy".
std::string form_date(runtime::DayNumber day) {
  static const runtime::Picture picture = *runtime::Picture::parse("@d6.");
  return day > 0 ? picture.format(static_cast<double>(day)) : "";
}

std::string period_text(int32_t period) {
  std::string digits = std::to_string(period);
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Blank when zero, as the form's "b" pictures leave it.
std::string units_or_blank(double units) {
  return units == 0 ? "" : host::grouped_units(static_cast<int64_t>(units));
}
std::string cents_or_blank(double value) { return value == 0 ? "" : host::grouped_cents(value); }

}  // namespace

std::string schedule_table(const host::ScheduleView& view) {
  const host::LoanHeader& loan = view.loan;
  // The header's stored texts as every output shows them (the table's cells are so too).
  const auto shown = [](const std::string& text) { return runtime::printable_text(text); };
  std::string out;
  out += "Empleado : " + shown(loan.employee) + "  " + shown(loan.name) + "\n";
  out += "Préstamo No. : " + shown(loan.loan) + "  " + shown(loan.description) + "\n";
  out += "Clase : " + shown(loan.loan_class) + "  " + shown(loan.class_description) + "\n";
  out += "Valor Préstamo : " + host::grouped_cents(loan.value) + "  Iniciación : " + form_date(loan.start) +
         "  Plazo : " + std::to_string(loan.term_days) + " días  Amortización : " + std::to_string(loan.days_between) +
         " días\n\n";

  TextTable table({{"Fecha", Align::kRight},
                   {"Periodo", Align::kRight},
                   {"Capital", Align::kRight},
                   {"Capitalizable", Align::kRight},
                   {"Intereses", Align::kRight},
                   {"Cuota", Align::kRight},
                   {"Saldo", Align::kRight},
                   {"Seguro", Align::kRight},
                   {"P", Align::kLeft},
                   {"Asociado", Align::kLeft}});
  // The opening row: period 000 and the loan's value as the balance.
  table.add_row({"", "000", "", "", "", "", host::grouped_cents(loan.value)});
  for (const host::ScheduleRow& row : view.rows) {
    const schedule::QliRow& q = row.fields;
    std::string concept_text(q.CONCEPTO.clipped());
    if (!row.concept_description.empty()) concept_text += " " + row.concept_description;
    table.add_row({form_date(row.date), period_text(row.period), units_or_blank(q.V_K.real()), cents_or_blank(q.V_KC),
                   units_or_blank(q.V_I.real()), units_or_blank(row.installment),
                   row.from_ledger ? "" : host::grouped_cents(q.SALDO), units_or_blank(q.V_S.real()),
                   std::string(q.PAGADO.clipped()), concept_text});
  }
  const form::ReportVariables& totals = view.totals;
  table.add_row({"Totales ..", "", units_or_blank(totals.V_KT), units_or_blank(totals.V_KC),
                 units_or_blank(totals.V_IT), units_or_blank(totals.VTOTAL), "", units_or_blank(totals.V_ST)});
  out += table.text();
  out += "\nValor a Pagar : " + host::grouped_units(static_cast<int64_t>(totals.VALOR)) + "\n";
  out += "Vlr Excento : " + host::grouped_units(static_cast<int64_t>(totals.VLR_EXC)) + "\n";
  return out;
}

}  // namespace app
