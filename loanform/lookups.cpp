/*
 * Chains keyed reads from the loan already held in MSP, leaving the results in shared records.
 */
#include "loanform/lookups.h"

#include "appdata/records.h"
#include "appdata/table.h"

namespace loanform {

using appdata::CMP;
using appdata::EMP;
using appdata::FPF;
using appdata::MSP;
using appdata::TNM;

std::optional<std::string_view> read_class_employee_and_payroll_type() {
  CMP.clear();
  CMP.CLASE_PRE = MSP.CLASE_PRE.view();
  // Returning here leaves EMP and TNM uncleared, still holding their earlier contents.
  if (!appdata::get(CMP, CMP.CMPLLAVE)) return kClassNotFound;

  EMP.clear();
  EMP.EMPLEADO = MSP.EMPLEADO.view();
  if (!appdata::get(EMP, EMP.EMPLLAVE)) return kEmployeeNotFound;

  TNM.clear();
  // Needs the EMP read above to have succeeded, since the key comes from it.
  TNM.TIPO_NOM = EMP.TIPO_NOM.view();
  if (!appdata::get(TNM, TNM.TNMLLAVE)) return kPayrollTypeNotFound;
  return std::nullopt;
}

void read_payment_form() {
  FPF.clear();
  FPF.FORMAPAGO = MSP.FORMAPAGO.view();
  // Clears again because the key set above would otherwise remain without its record.
  if (!appdata::get(FPF, FPF.FPFLLAVE)) FPF.clear();
}

}  // namespace loanform
