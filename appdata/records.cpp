/*
 * Ties each record class to its SQL table: the constructor hands Table the session, the table's
 * name and a list of columns, then binds one FieldRef per member. Each FieldRef points into the
 * instance being built, so the bindings hold only while the record stays at its address. The kind
 * chosen here decides how a column's value is converted on its way to the member. The quoted name
 * is what must match the column; the C++ member's own name plays no part.
 */
#include "appdata/records.h"

namespace appdata {

LoanMaster::LoanMaster(RunSession& session) : Table(session, "MSP", {"EMPLEADO", "N_PRESTAMO"}) {
  // The base class is built before the members, so the binding waits for the body, where they
  // exist.
  bind_fields({text_field("EMPLEADO", EMPLEADO), text_field("N_PRESTAMO", N_PRESTAMO),
               text_field("DESCRIPCION", DESCRIPCION), date_field("F_PRESTAMO", F_PRESTAMO),
               date_field("F_APROBADO", F_APROBADO), text_field("CLASE_PRE", CLASE_PRE),
               date_field("F_INICIO", F_INICIO), real_field("VALOR", VALOR), real_field("DEBITOS", DEBITOS),
               real_field("CREDITOS", CREDITOS), long_field("PLAZO", PLAZO),
               long_field("AMORTIZACION", AMORTIZACION), text_field("TIPO_INT", TIPO_INT), real_field("I", I),
               real_field("VLR_BASE", VLR_BASE), long_field("DIAS_INT", DIAS_INT),
               real_field("VLR_CUOTA", VLR_CUOTA), real_field("FACTOR", FACTOR),
               text_field("CALENDARIO", CALENDARIO), text_field("FORMAPAGO", FORMAPAGO)});
}

LoanLedger::LoanLedger(RunSession& session) : Table(session, "LIB", {"ID", "EMPLEADO", "N_PRESTAMO", "FECHA"}) {
  // ID is bound as text of up to 20 characters, enough for any signed 64-bit number: the longest,
  // -9223372036854775808, has exactly 20.
  bind_fields({text_field("ID", ID), text_field("EMPLEADO", EMPLEADO), text_field("N_PRESTAMO", N_PRESTAMO),
               date_field("FECHA", FECHA),
               text_field("CONCEPTO", CONCEPTO), real_field("VALOR", VALOR), real_field("VLR_PAGADO", VLR_PAGADO),
               text_field("VAL_POR", VAL_POR), text_field("ESTADO", ESTADO), text_field("TIPO_MOV", TIPO_MOV),
               real_field("VLR_ALTERNO", VLR_ALTERNO)});
}

PayrollCalendar::PayrollCalendar(RunSession& session) : Table(session, "CPR", {"TIPO_NOM", "CLASE_NOM", "Ano", "MES", "PERIODO"}) {
  // Column matching ignores letter case, so "Ano" here and "ANO" in PCD both find a column spelled
  // either way.
  bind_fields({text_field("TIPO_NOM", TIPO_NOM), text_field("CLASE_NOM", CLASE_NOM), text_field("Ano", Ano),
               text_field("MES", MES), text_field("PERIODO", PERIODO), date_field("F_INICIO", F_INICIO),
               date_field("F_FINAL", F_FINAL)});
}

PeriodDeduction::PeriodDeduction(RunSession& session) : Table(session, "PCD", {"TIPO_NOM", "CLASE_NOM", "EMPLEADO", "N_PRESTAMO", "ANO", "MES", "PERIODO"}) {
  // A NULL in one of the three amounts loads as 0, the same as a stored zero.
  bind_fields({text_field("TIPO_NOM", TIPO_NOM), text_field("CLASE_NOM", CLASE_NOM),
               text_field("EMPLEADO", EMPLEADO), text_field("N_PRESTAMO", N_PRESTAMO), text_field("ANO", ANO),
               text_field("MES", MES), text_field("PERIODO", PERIODO), real_field("VLR_ANTERIOR", VLR_ANTERIOR),
               real_field("VLR_ACTUAL", VLR_ACTUAL), real_field("VLR_INTERES", VLR_INTERES)});
}

Employee::Employee(RunSession& session) : Table(session, "EMP", {"EMPLEADO"}) {
  bind_fields({text_field("EMPLEADO", EMPLEADO), text_field("APELLIDOS", APELLIDOS), text_field("NOMBRES", NOMBRES),
               text_field("TIPO_NOM", TIPO_NOM), text_field("CLASE_NOM", CLASE_NOM)});
}

LoanClass::LoanClass(RunSession& session) : Table(session, "CMP", {"CLASE_PRE"}) {
  bind_fields({text_field("CLASE_PRE", CLASE_PRE), text_field("DESCRIPCION", DESCRIPCION),
               text_field("COD_INTERES", COD_INTERES), text_field("COD_SEGURO", COD_SEGURO),
               real_field("MIN_SEGURO", MIN_SEGURO)});
}

PayrollConcept::PayrollConcept(RunSession& session) : Table(session, "CPT", {"CONCEPTO"}) {
  // The width comes from the member's type: DESCRIPCION is cut at 60 characters here, but at 30 in
  // CMP and FPF.
  bind_fields({text_field("CONCEPTO", CONCEPTO), text_field("DESCRIPCION", DESCRIPCION)});
}

PaymentForm::PaymentForm(RunSession& session) : Table(session, "FPF", {"FORMAPAGO"}) {
  bind_fields({text_field("FORMAPAGO", FORMAPAGO), text_field("DESCRIPCION", DESCRIPCION)});
}

PayrollType::PayrollType(RunSession& session) : Table(session, "TNM", {"TIPO_NOM"}) {
  bind_fields({text_field("TIPO_NOM", TIPO_NOM), real_field("SEG_DIVISOR", SEG_DIVISOR),
               real_field("SEG_FACTOR1", SEG_FACTOR1), real_field("SEG_FACTOR2", SEG_FACTOR2)});
}

// CODIGO is named to Table but bound to no member, so a loaded row fills DESCRIPCION alone.
PayrollOffice::PayrollOffice(RunSession& session) : Table(session, "MAM", {"CODIGO"}) {
  bind_fields({text_field("DESCRIPCION", DESCRIPCION)});
}

}  // namespace appdata
