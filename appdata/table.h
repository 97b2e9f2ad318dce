// A table of the payroll database as the procedure sees it: one record buffer with its field
// table, the keys, and the file operations (get by key, SQL statement, next row, count).
//
// Each table object is a member of one run's session (run_session.h) and works on that
// session's database connection. Not thread-safe; never shared between threads.
//
// Errors: each operation comes to a FileResult (runtime/sql/file_result.h: done, not found,
// or failed with its message), which the table hands to its session's error state in one
// place (answer()), as the procedure reads it after the call. get() reports a missing row
// through its result and the error state; sql() reports a refused statement the same way, for
// the caller to halt. A row that holds bad data, or a driver that fails while reading, halts
// the run through the stop facility with the error texts: such a value is never passed on as
// zero.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "appdata/field.h"
#include "runtime/sql/connection.h"
#include "runtime/sql/file_result.h"

namespace appdata {

class RunSession;

// A key: its name and the fields that a get by it binds (all of them, in order).
struct Key {
  std::string_view name;
  std::vector<std::string_view> fields;
};

class Table {
 public:
  virtual ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The table's name as the statements write it ("LIB").
  std::string_view name() const { return name_; }
  // The field table of this instance, in record order.
  std::span<const FieldRef> fields() const { return fields_; }
  // The field named `name` (letter case ignored); null when the record has none.
  const FieldRef* field(std::string_view name) const;

  // Clears the record: texts empty or blank, numbers and dates 0.
  void clear();

  // Fetches the row whose key columns equal the key fields already set in the record (their
  // values bound as parameters, trailing blanks removed). Returns true iff a row was found and
  // loaded; otherwise the record is left as it was and the error state says "not found".
  bool get(const Key& key);

  // Whether the table may hold a row whose first `count` key columns equal those key fields of
  // the record: false only when the database says it holds none, so that no get by `key` with
  // those fields finds a row. A key field holding a NUL answers true (the get reports it).
  bool may_hold(const Key& key, size_t count);
  // Sets the error state a get by `key` that finds no row sets, without asking the database
  // (after may_hold() said no such row is there). The record is left as it is.
  void report_not_found(const Key& key);

  // Hands `text` (trailing blanks removed) to the database as this file's statement; its
  // result becomes the rows that next() reads. Returns true iff the statement was accepted;
  // otherwise error_text() and file_error_text() tell why.
  bool sql(std::string_view text);

  // Loads the next row of the statement's result into the record and returns 0; returns 1 when
  // no row is left (or no statement was given).
  int next();
  // The same, loading the row into `record` instead of the table's own record: fields of the
  // same names and kinds as the table's, in the same order (a buffer of the table's rows kept
  // elsewhere). Bad data halts with the same message, unless `bad_data` is given: then a row
  // holding bad data is loaded in every other field, and the message the halt would give goes
  // into `bad_data` (emptied for a good row), for a caller that reads rows ahead of their use
  // to halt with when it uses the row (halt_on_bad_data).
  int next_into(std::span<const FieldRef> record, std::string* bad_data = nullptr);

  // Halts the run as reading a row of bad data does, with the message next_into() kept.
  [[noreturn]] void halt_on_bad_data(std::string message);

  // The number of rows of the table; 0 with the error state set when it cannot be counted.
  int32_t records();

  // Ends the current statement's reading (before the connection closes).
  void end_statement();
  // Forgets what the table learnt of the columns of its database (when the connection closes:
  // another database may order its columns otherwise).
  void forget_columns() {
    prepared_gets_.clear();
    prepared_probes_.clear();
  }

 protected:
  // `identifying_columns` name a row in bad-data messages (usually the primary key). The
  // table works on `session`'s connection and error state.
  Table(RunSession& session, std::string_view name, std::vector<std::string_view> identifying_columns);
  // Sets the field table; called once by each record's constructor.
  void bind_fields(std::vector<FieldRef> fields) { fields_ = std::move(fields); }

 private:
  // How answer() treats a result: a get notes it and halts on a failure; a statement notes it
  // for the caller to test; a read notes a failure only, and halts on it.
  enum class Answer { kGet, kStatement, kRead };
  // The one place a result reaches the error state.
  bool answer(const runtime::sql::FileResult& result, Answer how);
  // The operations, as results.
  runtime::sql::FileResult find(const Key& key);
  runtime::sql::FileResult probe(const Key& key, size_t count, bool& found);
  runtime::sql::FileResult read_next(std::span<const FieldRef> record, std::string* bad_data);
  runtime::sql::FileResult count_rows(int32_t& count);
  // The connection, or a failure when the session has none.
  runtime::sql::FileResult connection(runtime::sql::Connection*& connection) const;
  // Loads the cursor's current row into `record` (the table's fields or ones like them);
  // fails on bad data, or keeps its message in `bad_data` when that is given (next_into).
  runtime::sql::FileResult load_row(runtime::sql::Cursor& cursor, std::vector<int>& column_fields,
                               std::span<const FieldRef> record, std::string* bad_data = nullptr);
  std::string row_identity(runtime::sql::Cursor& cursor) const;

  RunSession& session_;
  std::string_view name_;
  std::vector<std::string_view> identifying_columns_;
  std::vector<FieldRef> fields_;
  std::unique_ptr<runtime::sql::Cursor> cursor_;
  std::vector<int> cursor_fields_;  // per result column: index into fields_, or -1
  // A get by a key, composed once: its statement, its key fields (and their names) and its
  // result columns.
  struct PreparedGet {
    std::string text;
    std::vector<const FieldRef*> key_fields;
    std::vector<std::string_view> key_names;
    std::vector<int> column_fields;
  };
  PreparedGet& prepared_get(const Key& key);
  std::unordered_map<const Key*, PreparedGet> prepared_gets_;
  // The texts to bind for the key fields of `prepared` (trailing blanks removed) into
  // `values`; `numbers` keeps the text of a field that is not a text. Returns false when one
  // holds a NUL.
  bool key_values(const PreparedGet& prepared, std::span<std::string_view> values, std::vector<std::string>& numbers);
  // The texts a get by a key last bound (views into the record and `key_numbers_`), which the
  // result of a miss views until the error state has copied them.
  std::string_view key_values_[runtime::sql::kMaxKeyFields];
  std::vector<std::string> key_numbers_;  // the text of a key field that is not a text
  // The statement of may_hold() by a key's first fields: by key and count.
  std::map<std::pair<const Key*, size_t>, std::string> prepared_probes_;
};

// The file-access object of a table: reads the rows of the table's current statement.
class FileAccess {
 public:
  explicit FileAccess(Table& table) : table_(table) {}
  // Puts the next result row into the table's record and returns 0; non-zero when none is left.
  int next() { return table_.next(); }

 private:
  Table& table_;
};


// The procedure's forms of the operations.
inline bool get(Table& table, const Key& key) { return table.get(key); }
inline bool sql(Table& table, std::string_view text) { return table.sql(text); }
inline int32_t records(Table& table) { return table.records(); }

}  // namespace appdata
