// CalendarCache: the payroll-period statements of one projection, answered once each.
//
// The projection sends one calendar statement per installment, and the text only changes
// with the installment's year. Nothing writes the calendar during a run, so the first time a
// text is sent its rows are read and kept, and every later send of the same text replays
// them into the CPR record exactly as the file would deliver them. One cache belongs to one
// call of the procedure, on its thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/values/dates.h"
#include "runtime/values/text.h"

namespace schedule {

class CalendarCache {
 public:
  // Sends `text` to the CPR file, or takes its kept rows when it was sent before.
  // `check` receives whether the database accepted a statement it was sent.
  void run(std::string_view text, const std::function<void(bool accepted)>& check);
  // Puts the next row of the last statement into CPR; false when none is left.
  bool next();

 private:
  // The CPR fields a calendar row delivers.
  struct Row {
    runtime::Cstring<5> TIPO_NOM;
    runtime::Cstring<5> CLASE_NOM;
    runtime::Cstring<5> Ano;
    runtime::Cstring<3> MES;
    runtime::Cstring<3> PERIODO;
    runtime::DayNumber F_INICIO = 0;
    runtime::DayNumber F_FINAL = 0;
  };

  std::unordered_map<std::string, std::vector<Row>> statements_;
  const std::vector<Row>* rows_ = nullptr;
  size_t position_ = 0;
};

}  // namespace schedule
