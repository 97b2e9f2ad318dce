// A run session for a test, with its records, file-access objects and error state under the
// names the procedure gives them, so that a test body reads MSP.VALOR as the procedure does.
// A fixture derives from it (or a test makes one): each test then has a session of its own.
// Header only; a test that uses it links appdata.
#pragma once

#include "appdata/run_session.h"

namespace voska_testing {

struct SessionRecords {
  appdata::RunSession session;
  appdata::LoanMaster& MSP = session.MSP;
  appdata::LoanLedger& LIB = session.LIB;
  appdata::PayrollCalendar& CPR = session.CPR;
  appdata::PeriodDeduction& PCD = session.PCD;
  appdata::Employee& EMP = session.EMP;
  appdata::LoanClass& CMP = session.CMP;
  appdata::PayrollConcept& CPT = session.CPT;
  appdata::PaymentForm& FPF = session.FPF;
  appdata::PayrollType& TNM = session.TNM;
  appdata::PayrollOffice& MAM = session.MAM;
  appdata::FileAccess& ACCESS_LIB = session.ACCESS_LIB;
  appdata::FileAccess& ACCESS_CPR = session.ACCESS_CPR;
  appdata::GlobalVariables& GLO = session.GLO;
  appdata::OutputSettings& PVT = session.PVT;
  runtime::sql::ErrorState& errors = session.errors;
};

}  // namespace voska_testing
