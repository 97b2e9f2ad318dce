// VOSKA: prints the payroll-deduction loan form "Formato de Libranza" of the loan that the
// caller has loaded into this thread's MSP record, and answers in GLOBALRESPONSE: 1 when the
// run completed, 2 when it was cancelled or a record of the loan was missing.
//
// The windows come from the window layer's current backend; the database is this thread's.
// Exported with C linkage for the host application.
#pragma once

extern "C" void VOSKA();
