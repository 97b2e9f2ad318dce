// CalendarCache: the payroll-period statements of one projection, read from the database once.
//
// The projection sends one calendar statement per installment; its text changes only with
// the installment's year, and the years only grow. Nothing writes the calendar during a run,
// so the rows of the first statement of an employee's payroll type and class (every period
// from that year on, in the statement's order) answer every later statement of the same type
// and class: the same text replays them, a later year's text takes those whose year is not
// earlier, in the same order. Only a statement that no earlier one covers goes to the
// database. The caller loads into the CPR record the rows it takes, as reading them would.
// A row of bad data does not halt the run when it is read into the cache but when a lookup
// reaches it, as reading the statement's rows up to the first containing period would: a
// lookup that stops at an earlier row never sees it.
// One cache belongs to one call of the procedure, on its thread, and reads its run's CPR.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "appdata/field.h"
#include "appdata/records.h"
#include "runtime/values/dates.h"
#include "runtime/values/text.h"

namespace schedule {

class CalendarCache {
 public:
  // A cache that sends its statements to `cpr`, the run's calendar table.
  explicit CalendarCache(appdata::PayrollCalendar& cpr) : cpr_(cpr) {}

  // The CPR fields a calendar row delivers.
  struct Row {
    runtime::Cstring<5> TIPO_NOM;
    runtime::Cstring<5> CLASE_NOM;
    runtime::Cstring<5> Ano;
    runtime::Cstring<3> MES;
    runtime::Cstring<3> PERIODO;
    runtime::DayNumber F_INICIO = 0;
    runtime::DayNumber F_FINAL = 0;
    // The fields as the CPR record lists them, bound to this row: a row is read into them.
    std::array<appdata::FieldRef, 7> fields();
  };

  // The statement `head + year + tail`, whose condition on the year is `CPR.Ano >= year`
  // (the literal `year`, holding `year_digits`): answered from the rows of an earlier
  // statement with the same head and tail and an earlier or equal year, else sent to the CPR
  // file. `check` receives whether the database accepted a statement it was sent.
  void run(std::string_view head, std::string_view year, std::string_view year_digits, std::string_view tail,
           const std::function<void(bool accepted)>& check);
  // Reads the last statement's rows in order up to the first whose period contains `date`
  // (both ends count) and returns it; null when no row does. last_read() is then the row
  // that reading stopped at: the match, or the last row. A row of bad data read on the way
  // halts the run with the message reading it gives.
  const Row* find_period(runtime::DayNumber date);
  const Row* last_read() const { return last_read_; }
  // Puts `row` into the CPR record, as reading it from the file would.
  void load(const Row& row);

 private:
  // A row's period, by where it begins, for finding the rows that contain a date without
  // reading every row before them.
  struct Start {
    runtime::DayNumber first;
    runtime::DayNumber last;
    size_t row;                    // its place in the statement's order
    runtime::DayNumber reach = 0;  // the latest end of this and every earlier-beginning period
  };
  // A row holding bad data: its place in the statement's order, and the halt's message.
  struct BadRow {
    size_t row;
    std::string message;
  };
  struct Read {
    std::string year_digits;        // the year of the statement that was sent
    std::deque<Row> rows;           // its rows, in the statement's order (a row, once read and
                                    // put in order, stays where it is: no copy as more arrive)
    std::vector<Start> starts;      // the good rows' periods by their first day
    std::vector<BadRow> bad_rows;   // in the statement's order; they hold no period
  };
  // Puts the rows of `read` in the statement's order, month and period compared byte by byte,
  // as SQLite and PostgreSQL's "C" collation compare: a PostgreSQL database of a language's
  // collation (es_CO.UTF-8, en_US.UTF-8) orders "a1" before "B1", and the period a lookup finds
  // must not change with the server's settings.
  static void put_in_byte_order(Read& read);
  // Whether the row at `row` of `read` is one the last statement takes: its year not earlier.
  bool taken(const Read& read, size_t row) const;

  appdata::PayrollCalendar& cpr_;
  std::map<std::string, Read, std::less<>> reads_;  // by head and tail
  std::string last_statement_;                      // the text answered last
  const Read* current_ = nullptr;                   // the rows that answer it, of every year
  std::string year_;                                // its year
  const Row* last_taken_ = nullptr;  // the last row it takes, in order; null: none
  const BadRow* first_bad_ = nullptr;  // the first row of bad data it takes; null: none
  const Row* last_read_ = nullptr;
};

}  // namespace schedule
