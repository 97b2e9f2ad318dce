// RunSession: everything one run of the loan form uses, owned by one object.
//
// A host makes a session for each run (a `voska print`, each loan of print-all, a listing that
// reads the records), fills what the run starts from (MSP, GLO, the windows, the export
// folder) and makes it current for the call of VOSKA (SessionScope). Nothing a run reads or
// writes lives anywhere else: two sessions, on one thread one after the other or on two
// threads at once, never see each other's records, settings, windows, errors or outcome, and
// a run that ends in any way (completed, cancelled, halted, signalled, a delivery failed)
// leaves nothing for the next, which has a session of its own.
//
// The members are declared in the order they depend on one another, and end in the reverse
// order: the connection first (the tables' cursors end before it closes), the error state the
// tables report to, the tables with their records and keys, then the globals and settings,
// the font faces, the window backend (whose preview draws with those faces), the outcome and
// the disk text file. Not thread-safe: a session is used
// by the thread that runs it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "appdata/globals.h"
#include "appdata/records.h"
#include "appdata/run_outcome.h"
#include "runtime/core/status.h"
#include "runtime/files/text_file.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/printer/printer.h"
#include "runtime/sql/connection.h"
#include "runtime/sql/error_state.h"
#include "runtime/window/window_system.h"

namespace appdata {

class RunSession {
 public:
  // A session without a database (open_database or lend_connection gives it one).
  RunSession();
  // A session that works on `connection`, an open payroll database (checked by the caller),
  // until it ends or take_connection() takes it back.
  explicit RunSession(std::unique_ptr<runtime::sql::Connection> connection);
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // Opens `path_or_url` ("payroll.db", "sqlite:payroll.db", "postgresql://...") read-only,
  // after closing any earlier database of the session, and checks its tables and columns
  // (check_database). On error the session has no database.
  runtime::Status open_database(std::string_view path_or_url);
  // Ends every table's statement and closes the session's database.
  void close_database();
  // Gives the session `connection` (closing any earlier one); take_connection() gives it back.
  void lend_connection(std::unique_ptr<runtime::sql::Connection> connection);
  // Ends every table's statement and returns the connection, clean (no statement open; the
  // read transaction of a run ends with the run), for the caller's next session; null when
  // the session had none.
  std::unique_ptr<runtime::sql::Connection> take_connection();
  // The session's connection; null when none is open.
  runtime::sql::Connection* connection() const { return connection_.get(); }

  // The window backend the run shows its windows with: batch with default answers until
  // set_windows gives another.
  runtime::window::WindowSystem& windows();
  // Makes `backend` the session's (nullptr: the default batch backend again).
  void set_windows(std::unique_ptr<runtime::window::WindowSystem> backend);

  // The font faces the run measures and draws its texts with: the session's own, made on
  // first use, unless its host lent it faces (lend_font_faces). Faces hold no run's data, only
  // the font files and the glyphs cairo made of them, so a host may lend one set to runs that
  // follow one another on one thread (print-all's worker does, so that they are opened once
  // per worker, not per loan).
  runtime::pages::FontFaces& font_faces();
  void lend_font_faces(std::shared_ptr<runtime::pages::FontFaces> faces);

  // The ten tables, in the order of their members.
  std::span<Table* const> tables() { return tables_; }

 private:
  std::unique_ptr<runtime::sql::Connection> connection_;

 public:
  // ERRORCODE, ERROR, FILEERRORCODE, FILEERROR: what the last file operation left.
  runtime::sql::ErrorState errors;

  // The payroll's records, each with its field table and keys (records.h).
  LoanMaster MSP{*this};
  LoanLedger LIB{*this};
  PayrollCalendar CPR{*this};
  PeriodDeduction PCD{*this};
  Employee EMP{*this};
  LoanClass CMP{*this};
  PayrollConcept CPT{*this};
  PaymentForm FPF{*this};
  PayrollType TNM{*this};
  PayrollOffice MAM{*this};
  // The file-access objects of the two tables read by SQL.
  FileAccess ACCESS_LIB{LIB};
  FileAccess ACCESS_CPR{CPR};

  GlobalVariables GLO;
  OutputSettings PVT;
  uint8_t GLOBALREQUEST = 0;
  uint8_t GLOBALRESPONSE = 0;

  // Where the run prints: the report gets them when it is made.
  runtime::printer::PrinterSettings printer;

  // The host's own check of a choice made in the desktop's device dialog, asked when the user
  // accepts it (app/output_clashes.h: no output may be the database); a refusal's message is
  // shown in the dialog. Unset: the host checks nothing more.
  std::function<runtime::Status(const runtime::window::DeviceChoice&)> device_check;

  // The folder the spreadsheet export writes into (its file base name is this folder, "/" and
  // PVT:PROCESO), set by the host before the call: a batch gives each loan its own folder.
  // Empty: the current directory, as a single run started from a shell expects.
  std::string export_folder;

  // Whether the run may start threads beside its own: the spreadsheet written while the form
  // prints, and the document drawn while the next pages are composed. A batch's worker, which
  // runs one loan per core already, turns it off: each of its forms is then made on the worker's
  // thread alone, the same bytes, and no form starts or joins a thread.
  bool threads_of_its_own = true;
  // A private folder of the host's (mode 0700, registered as a leftover folder while it
  // lives), which a batch's worker lends each of its loans, one at a time, for the run's
  // temporary files: the spreadsheet library's, and the report's pages in a folder inside it
  // that stays for the next loan (each run removes only its own pages). Empty: the workbook
  // and the report each make a folder of their own in TMPDIR.
  std::string scratch_folder;

 private:
  std::shared_ptr<runtime::pages::FontFaces> font_faces_;  // made on first use when not lent
  std::unique_ptr<runtime::window::WindowSystem> windows_;  // made on first use when not set

 public:
  // What the run came to, for the host.
  RunOutcome outcome;
  // The disk text file: it tests and copies the page metafiles and writes the index file of
  // the "MetaFile" destination.
  runtime::files::TextFile disk_file;

 private:
  void end_statements();
  const std::array<Table*, 10> tables_{&MSP, &LIB, &CPR, &PCD, &EMP, &CMP, &CPT, &FPF, &TNM, &MAM};
};

// The session the calling thread's host made current for a call of VOSKA; null when none is.
RunSession* current_session();

// While it lives, `session` is the calling thread's current session; the one current before
// is current again when it ends. Made by the host around a call of VOSKA, on the thread that
// calls it.
class SessionScope {
 public:
  explicit SessionScope(RunSession& session);
  ~SessionScope();
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  RunSession* before_;
};

}  // namespace appdata
