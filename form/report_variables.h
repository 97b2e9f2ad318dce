// The form's own report variables (RPT:).
//
// The totals, the exempt value, the amount to pay and the installment amount are held as
// numbers of whole units: every value stored here is rounded to a whole unit first, so each
// partial sum of a total is whole, as the form's arithmetic requires, and no total ever loses
// digits to the width of a text. The controls print them through their own pictures, so a
// value too wide for its control shows as "#" fill, never as a shorter number.
// Per call, one thread; not synchronised.
#pragma once

#include <cstdint>

namespace form {

struct ReportVariables {
  double VLR_EXC = 0;  // MSP:VALOR minus MSP:VLR_BASE
  double V_KT = 0;     // capital, rows not marked "P"
  double V_IT = 0;     // interest
  double V_ST = 0;     // insurance
  double V_KC = 0;     // capitalizable interest
  double V_MT = 0;     // fourth amount column; shown nowhere
  double VALOR = 0;    // amount to pay: V_KT + V_IT + V_ST + V_MT
  double CUOTA = 0;    // installment amount of the row being printed
  double VTOTAL = 0;   // total of the installment amounts
  int32_t CPERIODO = 0;  // number of the row being printed; 0 on the opening row
};

// `value` rounded to a whole unit, half away from zero, after keeping its 15 significant
// digits. A value beyond whole units (NaN, infinite, huge) is kept as it is, so that its
// control shows "#" rather than a wrong number.
double whole_units(double value);

}  // namespace form
