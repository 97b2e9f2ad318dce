// VOSKA: prints the payroll-deduction loan form "Formato de Libranza" of the loan that the
// caller has loaded into the MSP record of the current run session, and answers in that
// session's GLOBALRESPONSE: 1 when the run completed, 2 when it was cancelled or a record of
// the loan was missing; the session's outcome says more.
//
// The host makes the session (appdata/run_session.h: its database, records, globals, window
// backend and printer settings) and makes it current around the call (appdata::SessionScope).
// With no session current the call does nothing. Exported with C linkage for the host
// application.
#pragma once

extern "C" void VOSKA();
