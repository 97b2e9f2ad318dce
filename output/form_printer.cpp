/*
 * Prints the form's bands in order: employee, loan data, the installments if there are any, and
 * the closing band. The bands show bound variables, so each value must be set before its band is
 * printed. Installment rows are also handed to the export. The first band that fails ends the
 * printing with its status.
 */
#include "output/form_printer.h"

#include <string>

#include "appdata/records.h"
#include "output/voska001.h"
#include "runtime/values/decimal.h"

namespace output {
namespace {

using runtime::Decimal;

// The decimal sum of two whole amounts, as a REAL.
double decimal_sum(const runtime::Packed6& a, const runtime::Packed6& b) { return (a.decimal() + b.decimal()).to_real(); }

}  // namespace

runtime::Status FormPrinter::print_form() {
  using appdata::EMP;
  using appdata::MSP;
  RPT_.V_KT = 0;
  RPT_.V_IT = 0;
  RPT_.V_ST = 0;
  RPT_.V_MT = 0;
  RPT_.V_KC = 0;

  LOC_.APELLNOMB = std::string(EMP.APELLIDOS.clipped()) + " " + std::string(EMP.NOMBRES.clipped());
  if (runtime::Status s = report_.print(kEmployeeBand); !s) return s;

  if (QLI_.count() > 0) compute_totals();
  RPT_.VLR_EXC = whole_units(MSP.VALOR - MSP.VLR_BASE);
  // The total is known only after compute_totals: sums of 1000, 200, 30 and 4 give a VALOR of
  // 1234. V_KC is not part of it.
  const Decimal to_pay = Decimal::from_real(RPT_.V_KT) + Decimal::from_real(RPT_.V_IT) +
                         Decimal::from_real(RPT_.V_ST) + Decimal::from_real(RPT_.V_MT);
  RPT_.VALOR = whole_units(to_pay.to_real());
  if (runtime::Status s = report_.print(kLoanDataBand); !s) return s;

  if (QLI_.count() > 0) {
    if (runtime::Status s = print_schedule(); !s) return s;
  }
  return report_.print(kClosingBand);
}

// Walks the schedule from row 1, loading each row into the QLI buffer, which holds the last row
// afterwards.
void FormPrinter::compute_totals() {
  const auto rows = static_cast<int32_t>(QLI_.count());
  for (LOC_.FILA = 1; LOC_.FILA <= rows; ++LOC_.FILA) {
    QLI_.get(static_cast<size_t>(LOC_.FILA));
    // A row marked "P" leaves its capital out of V_KT, while its other amounts still count.
    if (QLI_.VAL_POR.view() != "P") RPT_.V_KT = whole_units(RPT_.V_KT + QLI_.V_K.real());
    RPT_.V_IT = whole_units(RPT_.V_IT + QLI_.V_I.real());
    RPT_.V_ST = whole_units(RPT_.V_ST + QLI_.V_S.real());
    RPT_.V_MT = whole_units(RPT_.V_MT + QLI_.V_M.real());
    RPT_.V_KC = whole_units(RPT_.V_KC + QLI_.V_KC);
    RPT_.VTOTAL = whole_units(RPT_.VTOTAL + (decimal_sum(QLI_.V_K, QLI_.V_I) + QLI_.V_KC));
  }
}

void FormPrinter::look_up_concept() {
  using appdata::CPT;
  LOC_.DESCRIPCION.clear();
  if (QLI_.CONCEPTO.blank()) return;
  CPT.clear();
  CPT.CONCEPTO = QLI_.CONCEPTO.clipped();
  // A failed lookup clears CPT again, which also drops the key just set.
  if (!appdata::get(CPT, CPT.CPTLLAVE)) CPT.clear();
  LOC_.DESCRIPCION = CPT.DESCRIPCION.view();  // cut to 30 characters
}

runtime::Status FormPrinter::print_schedule() {
  // The first line is period 0: a cleared row whose balance is the full loan value, printed and
  // exported ahead of the installments. Five installments thus give six lines.
  QLI_.clear_buffer();
  LOC_.FILA = 0;
  LOC_.DESCRIPCION.clear();
  RPT_.CPERIODO = 0;
  QLI_.SALDO = appdata::MSP.VALOR;
  RPT_.CUOTA = 0;
  if (runtime::Status s = report_.print(kInstallmentBand); !s) return s;
  export_.add_export_row();

  const auto rows = static_cast<int32_t>(QLI_.count());
  for (LOC_.FILA = 1; LOC_.FILA <= rows; ++LOC_.FILA) {
    QLI_.get(static_cast<size_t>(LOC_.FILA));
    progress_.set_title("Generando Reporte");
    progress_.update();
    look_up_concept();
    RPT_.CPERIODO = LOC_.FILA;
    // Capital 100, interest 20 and a V_KC of 5 give a CUOTA of 125; V_S and V_M are not included.
    RPT_.CUOTA = whole_units(decimal_sum(QLI_.V_K, QLI_.V_I) + QLI_.V_KC);
    if (runtime::Status s = report_.print(kInstallmentBand); !s) return s;
    // Exported only after its band was printed, with the same row buffer and variables still in
    // place.
    export_.add_export_row();
  }
  return runtime::Status::ok();
}

}  // namespace output
