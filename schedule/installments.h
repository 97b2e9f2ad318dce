// The schedule's two lists: the installment list QLI and the future-payments list QCP.
//
// QLI holds one row per date of the schedule: the dates of the recorded ledger movements and
// the dates of the projected installments, in ascending text order of FECHA (the day number's
// digits, left-aligned in 8 characters; every accepted date has seven digits, so text order is
// date order). Rows of an equal date may coexist: a ledger row and a projected row of one day.
// QCP holds, per ledger date, the value not yet applied by the projection.
// Both belong to one call of the procedure and to its thread.
#pragma once

#include "runtime/lists/keyed_list.h"
#include "runtime/values/packed.h"
#include "runtime/values/text.h"

namespace schedule {

struct QliRow {
  runtime::String<8> FECHA;   // the key (QLI:LLAVE): date as day-number digits
  runtime::Packed6 V_K;       // capital
  runtime::Packed6 V_I;       // interest
  runtime::Packed6 V_S;       // insurance
  runtime::Packed6 V_M;       // fourth amount column; zero in every row of this form
  double V_KC = 0;            // capitalizable interest: what the installment does not cover
  double SALDO = 0;           // debt left after the installment
  runtime::String<1> VAL_POR; // ledger rows: VAL_POR of the date's last capital movement
  runtime::String<1> PAGADO;  // "!" when marked paid
  runtime::String<4> CONCEPTO;// ledger rows: concept of the date's last movement
};

struct QcpRow {
  runtime::String<8> FECHA;   // the key: date as day-number digits
  runtime::Packed6 VLRFUT;    // value not yet applied; zero once applied
};

using Qli = runtime::KeyedList<QliRow, &QliRow::FECHA>;
using Qcp = runtime::KeyedList<QcpRow, &QcpRow::FECHA>;

}  // namespace schedule
