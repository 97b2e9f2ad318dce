/*
 * Turns a finished schedule view into JSON and CSV. Each row becomes one ordered JSON object that
 * serves both outputs: the document collects the objects in its rows array, and the CSV prints
 * their keys as titles and their values as fields. The order of the keys is therefore the order of
 * the CSV columns, and a field added to a row appears in both.
 */
#include "app/host/schedule_data.h"

#include <cmath>

#include "app/host/listing_numbers.h"

namespace app::host {
namespace {

using Json = nlohmann::ordered_json;

Json text_or_null(std::string_view text) { return text.empty() ? Json(nullptr) : Json(std::string(text)); }

}  // namespace

Json units_json(double units) {
  // The bound of 9e15 is below 2^53 (about 9.007e15), up to which a double holds whole numbers
  // exactly, and it keeps the cast within int64_t. 1500.0 comes out as 1500 and 1500.5 stays a
  // double; NaN and infinity must not reach the cast, which is undefined for them.
  if (std::isfinite(units) && units == std::trunc(units) && std::abs(units) < 9e15) return static_cast<int64_t>(units);
  return units;
}

Json date_json(runtime::DayNumber day) { return day > 0 ? Json(runtime::iso_date(day)) : Json(nullptr); }

Json schedule_row_fields(const ScheduleRow& row) {
  const schedule::QliRow& q = row.fields;
  const runtime::DayNumber day = row.date;
  // A row without a date has an empty text in FECHA but null in `date`. A ledger row has null in
  // `balance`, while SALDO keeps the number from the row.
  return Json{
      // The field codes, as callers have read them.
      {"FECHA", day > 0 ? runtime::iso_date(day) : ""},
      {"V_K", q.V_K.value()},
      {"V_I", q.V_I.value()},
      {"V_S", q.V_S.value()},
      {"V_M", q.V_M.value()},
      {"V_KC", q.V_KC},
      {"SALDO", q.SALDO},
      {"VAL_POR", std::string(q.VAL_POR.clipped())},
      {"PAGADO", std::string(q.PAGADO.clipped())},
      {"CONCEPTO", std::string(q.CONCEPTO.clipped())},
      // The readable names.
      {"date", date_json(day)},
      {"period", row.period},
      {"source", row.from_ledger ? "ledger" : "projection"},
      {"capital", q.V_K.value()},
      {"capital_in_total", q.VAL_POR.view() != "P"},
      {"capitalizable_interest", q.V_KC},
      {"interest", q.V_I.value()},
      {"installment", units_json(row.installment)},
      {"balance", row.from_ledger ? Json(nullptr) : Json(q.SALDO)},
      {"insurance", q.V_S.value()},
      {"paid", !q.PAGADO.blank()},
      {"concept", text_or_null(q.CONCEPTO.clipped())},
      {"concept_description", text_or_null(row.concept_description)},
  };
}

Json schedule_document(const ScheduleView& view) {
  const LoanHeader& loan = view.loan;
  const form::ReportVariables& totals = view.totals;
  Json rows = Json::array();
  for (const ScheduleRow& row : view.rows) rows.push_back(schedule_row_fields(row));
  // The totals pass through units_json, so whole amounts become integers; the loan's value,
  // installment, rate and outstanding balance stay doubles.
  return Json{
      {"EMPLEADO", loan.employee},
      {"N_PRESTAMO", loan.loan},
      {"rows", rows},
      {"loan",
       {{"employee", loan.employee},
        {"name", loan.name},
        {"loan", loan.loan},
        {"description", loan.description},
        {"class", loan.loan_class},
        {"class_description", loan.class_description},
        {"value", loan.value},
        {"loan_date", date_json(loan.loan_date)},
        {"start", date_json(loan.start)},
        {"term_days", loan.term_days},
        {"days_between_installments", loan.days_between},
        {"installment", loan.installment},
        {"rate", loan.rate},
        {"outstanding_balance", loan.outstanding}}},
      {"totals",
       {{"capital", units_json(totals.V_KT)},
        {"capitalizable_interest", units_json(totals.V_KC)},
        {"interest", units_json(totals.V_IT)},
        {"installments", units_json(totals.VTOTAL)},
        {"insurance", units_json(totals.V_ST)},
        {"amount_to_pay", units_json(totals.VALOR)},
        {"exempt_value", units_json(totals.VLR_EXC)}}},
  };
}

std::string csv_value(const Json& value) {
  if (value.is_null()) return "";
  if (value.is_string()) return csv_field(value.get<std::string>());
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // The library's dump may write a double with an exponent, such as 1e-05, so doubles take this
  // path and the integers left over go to dump below.
  if (value.is_number_float()) return fixed_text(value.get<double>());
  return value.dump();
}

std::string schedule_csv(const ScheduleView& view) {
  std::string out;
  // An empty row gives the titles, since the keys and their order do not depend on the row's
  // values. A schedule without rows still gets its title line.
  const Json title_fields = schedule_row_fields(ScheduleRow{});
  bool first = true;
  for (const auto& [name, value] : title_fields.items()) {
    out += (first ? "" : ",") + name;
    first = false;
  }
  out += "\n";
  for (const ScheduleRow& row : view.rows) {
    first = true;
    // items() refers to the object it is called on, so the fields are held in a variable that
    // lives through the loop.
    const Json fields = schedule_row_fields(row);
    for (const auto& [name, value] : fields.items()) {
      out += (first ? "" : ",") + csv_value(value);
      first = false;
    }
    out += "\n";
  }
  return out;
}

}  // namespace app::host
