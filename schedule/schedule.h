// The installment schedule engine of one call of the loan form.
//
// Schedule builds the loan's complete schedule in QLI: the movements the loan ledger records
// (one SQL statement), then the installments still to come, projected turn by turn until the
// debt is paid. It works on the records of the run's session (MSP, CMP, EMP, TNM loaded by
// the caller; LIB, CPR, PCD read here), bound when it is made, and on the per-call state it is
// given by reference. Not thread-safe: one Schedule is made and used by one call on one thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "appdata/run_session.h"
#include "runtime/values/text.h"
#include "schedule/calendar_cache.h"
#include "schedule/installments.h"
#include "schedule/projection_state.h"
#include "schedule/progress.h"

namespace schedule {

// The SQL statement text of a call: 10,040 bytes with the terminator.
using SqlText = runtime::Cstring<10040>;

// Upper bound on the turns of one projection: a schedule that has not ended by then cannot
// be one the payroll office means to sign.
inline constexpr int kMaxTurns = 10000;

class Schedule {
 public:
  Schedule(appdata::RunSession& session, Qli& qli, Qcp& qcp, Loc& loc, SqlText& sql_text, Progress& progress)
      : session_(session), MSP(session.MSP), LIB(session.LIB), PCD(session.PCD), EMP(session.EMP), CMP(session.CMP),
        TNM(session.TNM), QLI(qli), QCP(qcp), LOC(loc), SQL_TEXT(sql_text), progress_(progress),
        calendar_(session.CPR) {}

  // Builds the whole schedule: ledger load, then one projected row per turn.
  void generate_schedule();

  // Reads the loan's ledger movements into QLI (one row per date) and QCP.
  void load_ledger_history();
  // Writes the ledger row in LIB into the current row buffer of QLI.
  void classify_movement();
  // Gathers into LOC.ABONOS the ledger values due by LOC.FECHA_CUOTA and marks them applied;
  // notes whether a value dated later still waits.
  void payments_due();
  // Sets LOC.INTERES and applies LOC.ABONOS before or after it, as the interest mode says.
  void compute_interest();
  // Sets LOC.SEGURO when the loan's value and balance call for insurance.
  void compute_insurance();
  // Finds the payroll period containing LOC.FECHA_CUOTA: LOC.ANOPAG, MESPAG, PRDPAG.
  void find_payroll_period();
  // Finds the period and the loan's deduction in it: LOC.CONPAG, PAGINT, PAGCAP.
  void period_deduction_lookup();
  // Under the 30-day calendar, moves a date stepped past February back to its last day.
  void month_end_rule();

 private:
  // Runs `statement` (without trailing blanks) on a table, halting the program when the
  // database refuses it.
  void check_statement(bool accepted);
  // Stores a REAL read from the database into a whole-unit column, halting on a value too
  // wide for it (the stored data is wrong).
  template <class PackedField>
  void store(PackedField& field, double value, const char* column);
  // Stores a projected amount (`what`, for the user) into a whole-unit column of the row; on a
  // value too wide for it, warns naming the installment and the column and returns false: the
  // projection ends there, with the rows already projected.
  template <class PackedField>
  bool store_projected(PackedField& field, double value, const char* column, const char* what);
  // Checks the loan's step, start date, term and insurance divisor; warns once about each
  // fault. Returns whether installments can be dated.
  bool check_loan_data();

  // The session's records, bound once when the engine is made.
  appdata::RunSession& session_;
  appdata::LoanMaster& MSP;
  appdata::LoanLedger& LIB;
  appdata::PeriodDeduction& PCD;
  appdata::Employee& EMP;
  appdata::LoanClass& CMP;
  appdata::PayrollType& TNM;
  Qli& QLI;
  Qcp& QCP;
  Loc& LOC;
  SqlText& SQL_TEXT;
  Progress& progress_;
  CalendarCache calendar_;
  // What the last calendar statement was made of; none before the first, or once SQL_TEXT
  // holds another statement.
  struct CalendarStatement {
    int64_t year;
    std::string type;
    std::string payroll_class;
  };
  std::optional<CalendarStatement> last_calendar_;
  // Whether the loan has any deduction in the year of the last period looked up, asked once
  // per year (and payroll type, class, employee and loan): a year without one answers each of
  // its periods' gets as a miss without sending it. Nothing writes the deductions during a run.
  // `key` is the texts of PCD's first five key fields when it was asked.
  struct DeductionYear {
    std::array<std::string, 5> key;
    bool may_hold = true;
  };
  std::optional<DeductionYear> deduction_year_;
  // Whether the loan may have a deduction in the year of PCD's key fields.
  bool year_may_hold_deductions();
  bool insurance_divisor_ok_ = true;
  // Whether the last payments_due() left a ledger value of a later date to be applied.
  bool payment_waiting_ = false;
  std::string progress_text_;  // a turn's progress texts, one after the other
};

}  // namespace schedule
