// ReadSnapshot: while alive, a session's database answers every statement from one
// consistent view of the payroll, as of the first read.
//
// A run reads the payroll many times (a calendar statement and a deduction per installment);
// inside one read transaction the engine takes its locks and checks the file once instead
// of at every statement, and no change by another user can show half-way through a form.
// Writers are not blocked on PostgreSQL; on SQLite (rollback journal) a writer waits for the
// run, which lasts a fraction of a second. One per session at a time.
#pragma once

namespace appdata {

class RunSession;

class ReadSnapshot {
 public:
  // Begins the read transaction on `session`'s database, if one is open.
  explicit ReadSnapshot(RunSession& session);
  // Ends every table's reading and the transaction.
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  RunSession& session_;
  bool active_ = false;
};

}  // namespace appdata
