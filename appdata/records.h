// The ten payroll records the loan form reads, each with its field table and keys. Their
// instances are members of a run's session (run_session.h): MSP is session.MSP.
//
// Members are named as the fields (MSP.VALOR, CPR.Ano); keys are members of their table
// (CMP.CMPLLAVE). Widths: CSTRING(n) holds n-1 characters, STRING(n) exactly n.
// Fields the procedure never reads have no member, except the columns its statements select
// or order on (LIB.ID, LIB.EMPLEADO, LIB.N_PRESTAMO, CPR.TIPO_NOM, CPR.CLASE_NOM), which are
// kept for messages and for the host, and which the database check requires.
#pragma once

#include <cstdint>

#include "appdata/table.h"
#include "runtime/values/dates.h"
#include "runtime/values/text.h"

namespace appdata {

using runtime::Cstring;
using runtime::DayNumber;
using runtime::String;

// MSP: the loan master, one loan; loaded by the host.
class LoanMaster : public Table {
 public:
  explicit LoanMaster(RunSession& session);
  Cstring<21> EMPLEADO;
  Cstring<13> N_PRESTAMO;
  Cstring<31> DESCRIPCION;
  DayNumber F_PRESTAMO = 0;
  DayNumber F_APROBADO = 0;
  Cstring<5> CLASE_PRE;
  DayNumber F_INICIO = 0;
  double VALOR = 0;
  double DEBITOS = 0;
  double CREDITOS = 0;
  int32_t PLAZO = 0;
  int32_t AMORTIZACION = 0;
  Cstring<2> TIPO_INT;
  double I = 0;
  double VLR_BASE = 0;
  int32_t DIAS_INT = 0;
  double VLR_CUOTA = 0;
  double FACTOR = 0;
  Cstring<2> CALENDARIO;
  Cstring<17> FORMAPAGO;
  Key MSPLLAVE{"MSPLLAVE", {"EMPLEADO", "N_PRESTAMO"}};
};

// LIB: the loan ledger, one row per movement; read by SQL.
class LoanLedger : public Table {
 public:
  explicit LoanLedger(RunSession& session);
  // The movement's own number, as its digits: the ledger statement orders the movements of
  // one date by it, so that they come in the order they were recorded on every engine.
  Cstring<21> ID;
  Cstring<21> EMPLEADO;
  Cstring<13> N_PRESTAMO;
  DayNumber FECHA = 0;
  Cstring<7> CONCEPTO;
  double VALOR = 0;
  double VLR_PAGADO = 0;
  Cstring<2> VAL_POR;
  Cstring<2> ESTADO;
  Cstring<2> TIPO_MOV;
  double VLR_ALTERNO = 0;
};

// CPR: the payroll-period calendar, one row per period; read by SQL.
class PayrollCalendar : public Table {
 public:
  explicit PayrollCalendar(RunSession& session);
  Cstring<5> TIPO_NOM;
  Cstring<5> CLASE_NOM;
  Cstring<5> Ano;
  Cstring<3> MES;
  Cstring<3> PERIODO;
  DayNumber F_INICIO = 0;
  DayNumber F_FINAL = 0;
};

// PCD: the deduction of one loan in one payroll period.
class PeriodDeduction : public Table {
 public:
  explicit PeriodDeduction(RunSession& session);
  Cstring<5> TIPO_NOM;
  Cstring<5> CLASE_NOM;
  Cstring<21> EMPLEADO;
  Cstring<13> N_PRESTAMO;
  Cstring<5> ANO;
  Cstring<3> MES;
  Cstring<3> PERIODO;
  double VLR_ANTERIOR = 0;
  double VLR_ACTUAL = 0;
  double VLR_INTERES = 0;
  Key PCDLLAVE{"PCDLLAVE", {"TIPO_NOM", "CLASE_NOM", "EMPLEADO", "N_PRESTAMO", "ANO", "MES", "PERIODO"}};
};

// EMP: the employee.
class Employee : public Table {
 public:
  explicit Employee(RunSession& session);
  Cstring<21> EMPLEADO;
  Cstring<41> APELLIDOS;
  Cstring<41> NOMBRES;
  Cstring<5> TIPO_NOM;
  Cstring<5> CLASE_NOM;
  Key EMPLLAVE{"EMPLLAVE", {"EMPLEADO"}};
};

// CMP: the loan class.
class LoanClass : public Table {
 public:
  explicit LoanClass(RunSession& session);
  Cstring<5> CLASE_PRE;
  Cstring<31> DESCRIPCION;
  Cstring<5> COD_INTERES;
  Cstring<5> COD_SEGURO;
  double MIN_SEGURO = 0;
  Key CMPLLAVE{"CMPLLAVE", {"CLASE_PRE"}};
};

// CPT: the payroll concept.
class PayrollConcept : public Table {
 public:
  explicit PayrollConcept(RunSession& session);
  Cstring<5> CONCEPTO;
  Cstring<61> DESCRIPCION;
  Key CPTLLAVE{"CPTLLAVE", {"CONCEPTO"}};
};

// FPF: the payment form.
class PaymentForm : public Table {
 public:
  explicit PaymentForm(RunSession& session);
  Cstring<17> FORMAPAGO;
  Cstring<31> DESCRIPCION;
  Key FPFLLAVE{"FPFLLAVE", {"FORMAPAGO"}};
};

// TNM: the payroll type, with the constants of the insurance formula.
class PayrollType : public Table {
 public:
  explicit PayrollType(RunSession& session);
  Cstring<5> TIPO_NOM;
  double SEG_DIVISOR = 0;
  double SEG_FACTOR1 = 0;
  double SEG_FACTOR2 = 0;
  Key TNMLLAVE{"TNMLLAVE", {"TIPO_NOM"}};
};

// MAM: the payroll office named in the page header; the host loads it.
class PayrollOffice : public Table {
 public:
  explicit PayrollOffice(RunSession& session);
  Cstring<21> DESCRIPCION;
};

}  // namespace appdata
