#include "schedule/calendar_cache.h"

#include "appdata/records.h"
#include "appdata/table.h"

namespace schedule {

using appdata::CPR;

void CalendarCache::run(std::string_view text, const std::function<void(bool accepted)>& check) {
  auto found = statements_.find(std::string(text));
  if (found == statements_.end()) {
    const bool accepted = appdata::sql(CPR, text);
    check(accepted);
    std::vector<Row> rows;
    while (appdata::ACCESS_CPR.next() == 0) {
      rows.push_back(Row{CPR.TIPO_NOM, CPR.CLASE_NOM, CPR.Ano, CPR.MES, CPR.PERIODO, CPR.F_INICIO, CPR.F_FINAL});
    }
    found = statements_.emplace(std::string(text), std::move(rows)).first;
  }
  rows_ = &found->second;
  position_ = 0;
}

bool CalendarCache::next() {
  if (rows_ == nullptr || position_ >= rows_->size()) return false;
  const Row& row = (*rows_)[position_++];
  CPR.TIPO_NOM = row.TIPO_NOM.view();
  CPR.CLASE_NOM = row.CLASE_NOM.view();
  CPR.Ano = row.Ano.view();
  CPR.MES = row.MES.view();
  CPR.PERIODO = row.PERIODO.view();
  CPR.F_INICIO = row.F_INICIO;
  CPR.F_FINAL = row.F_FINAL;
  return true;
}

}  // namespace schedule
