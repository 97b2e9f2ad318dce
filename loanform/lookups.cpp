/*
 * Fills the session's reference records for one loan, starting from the codes in MSP, which must
 * already be loaded.
 */
#include "loanform/lookups.h"

#include "appdata/run_session.h"
#include "appdata/table.h"

namespace loanform {

std::optional<std::string_view> read_class_employee_and_payroll_type(appdata::RunSession& session) {
  const appdata::LoanMaster& MSP = session.MSP;
  appdata::LoanClass& CMP = session.CMP;
  appdata::Employee& EMP = session.EMP;
  appdata::PayrollType& TNM = session.TNM;

  CMP.clear();
  CMP.CLASE_PRE = MSP.CLASE_PRE.view();
  // Returning here leaves EMP and TNM as they were before the call, not cleared.
  if (!appdata::get(CMP, CMP.CMPLLAVE)) return kClassNotFound;

  EMP.clear();
  EMP.EMPLEADO = MSP.EMPLEADO.view();
  if (!appdata::get(EMP, EMP.EMPLLAVE)) return kEmployeeNotFound;

  TNM.clear();
  // This key comes from EMP, so the employee read must succeed first.
  TNM.TIPO_NOM = EMP.TIPO_NOM.view();
  if (!appdata::get(TNM, TNM.TNMLLAVE)) return kPayrollTypeNotFound;
  return std::nullopt;
}

void read_payment_form(appdata::RunSession& session) {
  appdata::PaymentForm& FPF = session.FPF;
  const appdata::LoanMaster& MSP = session.MSP;
  FPF.clear();
  FPF.FORMAPAGO = MSP.FORMAPAGO.view();
  // The second clear also removes the key set above, so an unmatched code does not linger in FPF.
  if (!appdata::get(FPF, FPF.FPFLLAVE)) FPF.clear();
}

}  // namespace loanform
