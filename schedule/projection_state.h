// The projection's own state: the period group, the working-state block and the debt value.
//
// The fields keep the names the form's designers gave them (LOC:DIAPRD is LOC.DIAPRD). The
// period group and the working state are both cleared (numbers 0, texts blank) when a call
// starts; Loc joins them so that the routines address every field as LOC.<FIELD>.
#pragma once

#include <cstdint>

#include "runtime/values/packed.h"
#include "runtime/values/text.h"

namespace schedule {

// Filled per projected installment by the payroll-period lookup; no amount is computed from it.
struct PeriodGroup {
  // Days from the installment just computed to the next one. Held as a whole day count:
  // keeping only the low eight bits of the loan's step would turn 365-day installments into
  // 109-day steps.
  int32_t DIAPRD = 0;
  uint8_t CONPAG = 0;          // 1 when the loan has a deduction in the next date's period
  runtime::Packed8 PAGINT;     // interest deducted in that period
  runtime::Packed8 PAGCAP;     // capital deducted in that period
  runtime::String<4> ANOPAG;   // year of the period containing the next date; blank: none
  runtime::String<2> MESPAG;   // its month
  runtime::String<2> PRDPAG;   // its number within the month
};

// Running values of the projection and scratch values of its routines. Day numbers held in
// REAL fields are whole numbers.
struct WorkingState {
  double NCUOTAS = 0;        // planned number of installments: term / step, may have a fraction
  double NROCUOTA = 0;       // installment counter
  double SALDO_ACTUAL = 0;   // outstanding balance of the loan: debits minus credits
  double SALDO_CORTE = 0;    // the same value, for the stop test on the count
  double CAPITAL_APL = 0;    // capital applied so far: projected capital plus payments applied
  double FECHA_CUOTA = 0;    // day number of the installment being computed
  double SALDO = 0;          // debt before the installment
  double INTERES = 0;        // interest of the installment
  double CAPITAL = 0;        // capital of the installment
  double SEGURO = 0;         // insurance of the installment
  double FECHA_ANT = 0;      // day number of the installment computed last
  int32_t DIAS_AJUSTE = 0;   // extra days added to the next date step
  int32_t MES = 0;           // scratch: month
  int32_t DIA = 0;           // scratch: day of the month
  int32_t DIA_FIN = 0;       // scratch: day of the month plus DIAPRD
  double ULTIMO_DIA = 0;     // scratch: last day of the month
  double ANO = 0;            // scratch: year looked up in the period calendar
  double ABONOS = 0;         // ledger payments that fall due by the installment date
  int32_t IDX_ABONO = 0;     // scratch: position in QCP
  double DIAS_INT = 0;       // scratch: interest days
  double BASE_DIAS = 0;      // scratch: days of the interest year, 360 or 365.25
  double TASA = 0;           // scratch: interest rate of one installment
  int32_t FILA = 0;          // row counter of the walks over QLI (used by the printing)
};

struct Loc : PeriodGroup, WorkingState {
  double VLR_DEUDA = 0;  // the debt the balances are measured against
};

}  // namespace schedule
