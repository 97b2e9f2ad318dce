// One row of the spreadsheet export: what one installment band shows, with the loan's data
// repeated. Its fields are the sheet's columns (form/export_columns.h). A plain value.
#pragma once

#include <cstdint>

#include "runtime/values/text.h"

namespace form {

struct QdataRow {
  runtime::Cstring<21> EMPLEADO;
  runtime::Cstring<51> APENMB;       // the whole name, up to 50 characters
  runtime::Cstring<13> N_PRESTAMO;
  runtime::String<10> F_INICIO;      // formatted with @d6.
  double VALOR = 0;
  runtime::String<12> VALORPAGAR;    // formatted with @n-12b
  // The row number itself, which the sheet shows through the column's @n03 ("007"): a text of
  // three digits would hold "###" from row 1000 on, and the sheet would lose the number.
  int32_t CPERIODO = 0;
  runtime::String<10> FECHA;         // the day number's digits, as QLI:FECHA holds them
  double V_K = 0;
  double V_KC = 0;
  double V_I = 0;
  double CUOTA = 0;
  double SALDO = 0;
  double V_S = 0;
  runtime::String<1> PAGADO;
  runtime::String<4> CONCEPTO;
  runtime::String<20> DESCRIPCION;
};

}  // namespace form
