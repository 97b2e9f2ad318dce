/*
 * Ties the members of the records to their database columns by name and creates the instances that
 * each thread works on. A constructor gives Table its table name and a list of column names, then
 * binds the members. The bindings refer to the members themselves, so a loaded value appears
 * directly in the record. all_tables() hands the thread's whole set to code that must reach every
 * table, such as ReadSnapshot's destructor.
 */
#include "appdata/records.h"

#include <array>

namespace appdata {

LoanMaster::LoanMaster() : Table("MSP", {"EMPLEADO", "N_PRESTAMO"}) {
  // Binding waits for the constructor body because the Table base is built before the members;
  // here they already exist and hold their initial values.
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

LoanLedger::LoanLedger() : Table("LIB", {"ID", "EMPLEADO", "N_PRESTAMO", "FECHA"}) {
  bind_fields({text_field("ID", ID), text_field("EMPLEADO", EMPLEADO), text_field("N_PRESTAMO", N_PRESTAMO),
               date_field("FECHA", FECHA),
               text_field("CONCEPTO", CONCEPTO), real_field("VALOR", VALOR), real_field("VLR_PAGADO", VLR_PAGADO),
               text_field("VAL_POR", VAL_POR), text_field("ESTADO", ESTADO), text_field("TIPO_MOV", TIPO_MOV),
               real_field("VLR_ALTERNO", VLR_ALTERNO)});
}

PayrollCalendar::PayrollCalendar() : Table("CPR", {"TIPO_NOM", "CLASE_NOM", "Ano", "MES", "PERIODO"}) {
  // The column is spelt Ano here but ANO in PeriodDeduction, so code that uses both records needs
  // both spellings.
  bind_fields({text_field("TIPO_NOM", TIPO_NOM), text_field("CLASE_NOM", CLASE_NOM), text_field("Ano", Ano),
               text_field("MES", MES), text_field("PERIODO", PERIODO), date_field("F_INICIO", F_INICIO),
               date_field("F_FINAL", F_FINAL)});
}

PeriodDeduction::PeriodDeduction()
    : Table("PCD", {"TIPO_NOM", "CLASE_NOM", "EMPLEADO", "N_PRESTAMO", "ANO", "MES", "PERIODO"}) {
  // The first seven bindings are the columns of PCDLLAVE, in key order; the three amounts follow.
  bind_fields({text_field("TIPO_NOM", TIPO_NOM), text_field("CLASE_NOM", CLASE_NOM),
               text_field("EMPLEADO", EMPLEADO), text_field("N_PRESTAMO", N_PRESTAMO), text_field("ANO", ANO),
               text_field("MES", MES), text_field("PERIODO", PERIODO), real_field("VLR_ANTERIOR", VLR_ANTERIOR),
               real_field("VLR_ACTUAL", VLR_ACTUAL), real_field("VLR_INTERES", VLR_INTERES)});
}

Employee::Employee() : Table("EMP", {"EMPLEADO"}) {
  bind_fields({text_field("EMPLEADO", EMPLEADO), text_field("APELLIDOS", APELLIDOS), text_field("NOMBRES", NOMBRES),
               text_field("TIPO_NOM", TIPO_NOM), text_field("CLASE_NOM", CLASE_NOM)});
}

LoanClass::LoanClass() : Table("CMP", {"CLASE_PRE"}) {
  bind_fields({text_field("CLASE_PRE", CLASE_PRE), text_field("DESCRIPCION", DESCRIPCION),
               text_field("COD_INTERES", COD_INTERES), text_field("COD_SEGURO", COD_SEGURO),
               real_field("MIN_SEGURO", MIN_SEGURO)});
}

PayrollConcept::PayrollConcept() : Table("CPT", {"CONCEPTO"}) {
  bind_fields({text_field("CONCEPTO", CONCEPTO), text_field("DESCRIPCION", DESCRIPCION)});
}

PaymentForm::PaymentForm() : Table("FPF", {"FORMAPAGO"}) {
  bind_fields({text_field("FORMAPAGO", FORMAPAGO), text_field("DESCRIPCION", DESCRIPCION)});
}

PayrollType::PayrollType() : Table("TNM", {"TIPO_NOM"}) {
  bind_fields({text_field("TIPO_NOM", TIPO_NOM), real_field("SEG_DIVISOR", SEG_DIVISOR),
               real_field("SEG_FACTOR1", SEG_FACTOR1), real_field("SEG_FACTOR2", SEG_FACTOR2)});
}

PayrollOffice::PayrollOffice() : Table("MAM", {"CODIGO"}) {
  // CODIGO is named to Table above but has no member, so its value cannot be read from this
  // record.
  bind_fields({text_field("DESCRIPCION", DESCRIPCION)});
}

thread_local LoanMaster MSP;
thread_local LoanLedger LIB;
thread_local PayrollCalendar CPR;
thread_local PeriodDeduction PCD;
thread_local Employee EMP;
thread_local LoanClass CMP;
thread_local PayrollConcept CPT;
thread_local PaymentForm FPF;
thread_local PayrollType TNM;
thread_local PayrollOffice MAM;

// Defined after LIB and CPR, which they are built from, so that the tables are constructed first.
thread_local FileAccess ACCESS_LIB{LIB};
thread_local FileAccess ACCESS_CPR{CPR};

std::span<Table* const> all_tables() {
  // The array is thread_local because &MSP and the others differ in each thread; a plain static
  // would keep the first caller's addresses. The returned span views this array, so it must not
  // outlive the thread. A table left out here would not have its statement ended before
  // ReadSnapshot commits.
  thread_local const std::array<Table*, 10> tables = {&MSP, &LIB, &CPR, &PCD, &EMP, &CMP, &CPT, &FPF, &TNM, &MAM};
  return tables;
}

}  // namespace appdata
