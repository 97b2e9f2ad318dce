// The schedule for people: the loan's header, the form's columns (date, period, capital,
// capitalizable, interest, installment, balance, insurance, paid mark, concept and its
// description) with the opening row, the form's totals, the amount to pay and the exempt
// value. Whole units are grouped by thousands, REAL columns carry two decimals; zero amounts
// are left blank, as on the form.
#pragma once

#include <string>

#include "app/host/schedule_view.h"

namespace app {

std::string schedule_table(const host::ScheduleView& view);

}  // namespace app
