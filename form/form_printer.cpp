/*
 * Prints the form band by band, stopping at the first band that fails. The schedule is walked
 * twice: compute_totals sums it before the loan data band, and print_schedule then prints it row
 * by row. Both passes share LOC_.FILA and the row buffer of QLI_, so they cannot be interleaved.
 */
#include "form/form_printer.h"

#include "form/form_lookups.h"
#include "form/form_totals.h"
#include "form/voska001.h"

namespace form {

runtime::Status FormPrinter::print_form() {
  const appdata::LoanMaster& MSP = session_.MSP;
  RPT_.V_KT = 0;
  RPT_.V_IT = 0;
  RPT_.V_ST = 0;
  RPT_.V_MT = 0;
  RPT_.V_KC = 0;
  // VTOTAL is not cleared here, as the form has it: each call starts from fresh report
  // variables, so the sum never carries over from an earlier call. Intended.

  fill_employee_name(session_.EMP, LOC_);
  if (runtime::Status s = report_.print(kEmployeeBand); !s) return s;

  if (QLI_.count() > 0) compute_totals();
  RPT_.VLR_EXC = exempt_value(MSP.VALOR, MSP.VLR_BASE);
  // Takes all of RPT_, so it runs after the totals and VLR_EXC are set.
  RPT_.VALOR = amount_to_pay(RPT_);
  if (runtime::Status s = report_.print(kLoanDataBand); !s) return s;

  if (QLI_.count() > 0) {
    if (runtime::Status s = print_schedule(); !s) return s;
  }
  return report_.print(kClosingBand);
}

void FormPrinter::compute_totals() {
  const auto rows = static_cast<int32_t>(QLI_.count());
  for (LOC_.FILA = 1; LOC_.FILA <= rows; ++LOC_.FILA) {
    QLI_.get(static_cast<size_t>(LOC_.FILA));
    add_to_totals(RPT_, QLI_);
  }
}

runtime::Status FormPrinter::print_schedule() {
  // The totals pass left the last installment in the buffer; clearing it keeps those values out of
  // the opening row, which is never appended to the list.
  QLI_.clear_buffer();
  LOC_.FILA = 0;
  LOC_.DESCRIPCION.clear();
  RPT_.CPERIODO = 0;
  QLI_.SALDO = session_.MSP.VALOR;
  RPT_.CUOTA = 0;
  if (runtime::Status s = report_.print(kInstallmentBand); !s) return s;
  export_.add_export_row();

  const auto rows = static_cast<int32_t>(QLI_.count());
  for (LOC_.FILA = 1; LOC_.FILA <= rows; ++LOC_.FILA) {
    QLI_.get(static_cast<size_t>(LOC_.FILA));
    progress_.set_title("Generando Reporte");
    progress_.update();
    fill_concept_description(session_.CPT, QLI_, LOC_);
    RPT_.CPERIODO = LOC_.FILA;
    RPT_.CUOTA = installment_amount(QLI_);
    if (runtime::Status s = report_.print(kInstallmentBand); !s) return s;
    // Reads the same buffers as the band, so it must run before the next get replaces the row.
    export_.add_export_row();
  }
  return runtime::Status::ok();
}

}  // namespace form
