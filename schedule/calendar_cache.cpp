#include "schedule/calendar_cache.h"

#include "appdata/records.h"
#include "appdata/table.h"

namespace schedule {

using appdata::CPR;

void CalendarCache::run(std::string_view head, std::string_view year, std::string_view year_digits,
                        std::string_view tail, const std::function<void(bool accepted)>& check) {
  const std::string text = std::string(head) + std::string(year) + std::string(tail);
  if (text == last_statement_) return;  // the usual case: the installment's year has not changed
  const std::string key = std::string(head) + '\n' + std::string(tail);
  auto found = reads_.find(key);
  // Year texts of one length compare as the database compares them: character by character.
  if (found == reads_.end() || found->second.year_digits.size() != year_digits.size() ||
      found->second.year_digits > year_digits) {
    check(appdata::sql(CPR, text));
    Read read{std::string(year_digits), {}};
    while (appdata::ACCESS_CPR.next() == 0) {
      read.rows.push_back(Row{CPR.TIPO_NOM, CPR.CLASE_NOM, CPR.Ano, CPR.MES, CPR.PERIODO, CPR.F_INICIO, CPR.F_FINAL});
    }
    found = reads_.insert_or_assign(key, std::move(read)).first;
  }
  spans_.clear();
  for (const Row& row : found->second.rows) {
    if (row.Ano.view() >= year_digits) spans_.push_back(Span{row.F_INICIO, row.F_FINAL, &row});
  }
  last_statement_ = text;
}

const CalendarCache::Row* CalendarCache::find_period(runtime::DayNumber date) {
  last_read_ = spans_.empty() ? nullptr : spans_.back().row;
  for (const Span& span : spans_) {
    if (span.first <= date && date <= span.last) {
      last_read_ = span.row;
      return span.row;
    }
  }
  return nullptr;
}

void CalendarCache::load(const Row& row) {
  CPR.TIPO_NOM = row.TIPO_NOM.view();
  CPR.CLASE_NOM = row.CLASE_NOM.view();
  CPR.Ano = row.Ano.view();
  CPR.MES = row.MES.view();
  CPR.PERIODO = row.PERIODO.view();
  CPR.F_INICIO = row.F_INICIO;
  CPR.F_FINAL = row.F_FINAL;
}

}  // namespace schedule
