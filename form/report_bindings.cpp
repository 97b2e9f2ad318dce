/*
 * Connects the report's controls to program variables by pairing a name with the variable that
 * holds its value. Header and loan data come from the run's session, installment rows from the
 * schedule's row buffer, and derived amounts from the working state and report variables. Binding
 * is done once; the caller then refills the variables and prints a band again, so a new row needs
 * no new binding. A name here must match the variable name that a control carries in the layout.
 */
#include "form/report_bindings.h"


namespace form {

void bind_report(runtime::report::Bindings& b, const appdata::RunSession& session, const schedule::Qli& QLI,
                 const Loc& LOC, const ReportVariables& RPT) {
  const appdata::LoanClass& CMP = session.CMP;
  const appdata::PaymentForm& FPF = session.FPF;
  const appdata::GlobalVariables& GLO = session.GLO;
  const appdata::PayrollOffice& MAM = session.MAM;
  const appdata::LoanMaster& MSP = session.MSP;

  // Page header.
  b.bind("GLO:EMPRESA", GLO.EMPRESA);
  b.bind("GLO:FECHA", GLO.FECHA);
  b.bind("GLO:USUARIO", GLO.USUARIO);
  b.bind("MAM:DESCRIPCION", MAM.DESCRIPCION);
  b.bind("GLO:HORA", GLO.HORA);

  // Employee band and loan data band.
  b.bind("MSP:EMPLEADO", MSP.EMPLEADO);
  b.bind("LOC:APELLNOMB", LOC.APELLNOMB);
  b.bind("MSP:N_PRESTAMO", MSP.N_PRESTAMO);
  b.bind("MSP:PLAZO", MSP.PLAZO);
  b.bind("MSP:CLASE_PRE", MSP.CLASE_PRE);
  b.bind("CMP:DESCRIPCION", CMP.DESCRIPCION);
  b.bind("MSP:DESCRIPCION", MSP.DESCRIPCION);
  b.bind("MSP:AMORTIZACION", MSP.AMORTIZACION);
  b.bind("MSP:FORMAPAGO", MSP.FORMAPAGO);
  b.bind("FPF:DESCRIPCION", FPF.DESCRIPCION);
  b.bind("MSP:I", MSP.I);
  b.bind("MSP:VALOR", MSP.VALOR);
  b.bind("MSP:F_PRESTAMO", MSP.F_PRESTAMO);
  b.bind("RPT:VLR_EXC", RPT.VLR_EXC);
  b.bind("RPT:VALOR", RPT.VALOR);
  b.bind("MSP:F_APROBADO", MSP.F_APROBADO);
  b.bind("MSP:FACTOR", MSP.FACTOR);
  b.bind("MSP:F_INICIO", MSP.F_INICIO);

  // Installment band: the row buffer of QLI.
  b.bind("QLI:FECHA", QLI.FECHA);
  b.bind("RPT:CPERIODO", RPT.CPERIODO);
  b.bind("QLI:V_K", QLI.V_K);
  b.bind("QLI:V_KC", QLI.V_KC);
  b.bind("QLI:V_I", QLI.V_I);
  b.bind("RPT:CUOTA", RPT.CUOTA);
  b.bind("QLI:SALDO", QLI.SALDO);
  b.bind("QLI:V_S", QLI.V_S);
  b.bind("QLI:PAGADO", QLI.PAGADO);
  b.bind("QLI:CONCEPTO", QLI.CONCEPTO);
  b.bind("LOC:DESCRIPCION", LOC.DESCRIPCION);

  // Closing band.
  b.bind("RPT:V_KT", RPT.V_KT);
  // This is the total for the closing band; QLI:V_KC above is the amount of a single row.
  b.bind("RPT:V_KC", RPT.V_KC);
  b.bind("RPT:V_IT", RPT.V_IT);
  b.bind("RPT:VTOTAL", RPT.VTOTAL);
  b.bind("RPT:V_ST", RPT.V_ST);
}

}  // namespace form
