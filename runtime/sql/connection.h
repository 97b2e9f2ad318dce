// The SQL file driver: one interface for the database engines (SQLite, PostgreSQL).
//
// A Connection runs statements; each statement text is prepared once and kept in a small
// cache of the connection, so sending the same text again only binds and runs it. Values are
// passed as parameters ($1, $2, ... in the text) and never spliced into it. A Cursor reads
// the result one row at a time; the engine is never asked for the whole result at once.
//
// A connection and its cursors belong to one thread. A cursor must not outlive its
// connection. Several cursors may be open at once on both engines. (PostgreSQL streams one
// result at a time per connection; when a new statement starts while an earlier cursor is
// unfinished, the rest of the earlier result is read into memory for that cursor. Ending a
// cursor as soon as it is no longer needed avoids that.)
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/status.h"

namespace runtime::sql {

// One value of a result row. Texts are always well-formed UTF-8: stored bytes that are not
// UTF-8 are read as Windows-1252 (runtime/values/utf8.h). The view is valid until the next row.
struct Value {
  enum class Kind { kNull, kInteger, kReal, kText };
  Kind kind = Kind::kNull;
  int64_t integer = 0;
  double real = 0;
  std::string_view text;  // the value's text form for every kind but kNull
};

class Cursor {
 public:
  virtual ~Cursor() = default;
  // Moves to the next row. Returns true when there is one, false at the end of the
  // result (and for ever after), or the engine's error.
  virtual Result<bool> next() = 0;
  // The result's columns; known once next() has returned a row.
  virtual int column_count() const = 0;
  virtual std::string_view column_name(int column) const = 0;
  // The value of `column` in the current row.
  virtual Value value(int column) const = 0;
};

enum class OpenMode {
  kReadOnly,  // the procedure's connection: no statement can change the database
  kReadWrite,
  kCreate,  // read-write; an SQLite file is created when missing
};

class Connection {
 public:
  virtual ~Connection() = default;

  // Prepares `text` (once per text) and starts it with `params` bound to $1, $2, ...
  // A refused statement returns the engine's message. Only one statement per text.
  virtual Result<std::unique_ptr<Cursor>> query(std::string_view text,
                                                std::span<const std::string_view> params = {}) = 0;
  // Runs a script of statements separated by ";", without parameters or results.
  virtual Status execute_script(std::string_view script) = 0;
  // Column names of `table` as an unquoted name in a statement finds it; an empty list
  // when there is no such table.
  virtual Result<std::vector<std::string>> table_columns(std::string_view table) = 0;
  // Returns true iff the connection was given up (its server vanished, did not answer in time,
  // or a signal came while waiting): every later call fails at once. An SQLite file is never.
  virtual bool given_up() const { return false; }

  // What differs between the engines is asked of the connection, which alone knows its engine.
  //
  // Begins a read transaction in which every statement sees the database as of its first read,
  // until "COMMIT": PostgreSQL's repeatable read, read only (writers go on; this view refuses to
  // write); SQLite's transaction, whose shared lock makes a writer wait for its end.
  virtual Status begin_read_snapshot() = 0;
  // Makes `column`, the integer primary key of `table`, take the next number by itself when an
  // insert leaves it out: SQLite's INTEGER PRIMARY KEY already does (it is the rowid), PostgreSQL
  // makes it an identity column. The names are the program's own, plain SQL names (letters,
  // digits, "_"); any other is refused, as a name cannot be a parameter.
  virtual Status make_key_generated(std::string_view table, std::string_view column) = 0;
  // Makes the text `column` of `table` compare and sort byte by byte, whatever the database's
  // collation: SQLite's texts already do (BINARY); PostgreSQL gives the column the "C"
  // collation, where a database made with a language's (es_CO.UTF-8) would order "a1" before
  // "B1". The names are plain SQL names, as for make_key_generated.
  virtual Status make_text_byte_ordered(std::string_view table, std::string_view column) = 0;
};

// Whether `name` can stand unquoted in a statement as a table or column: a letter or "_", then
// letters, digits and "_".
bool is_plain_name(std::string_view name);

// Runs `text` to its end, ignoring any rows.
Status execute(Connection& connection, std::string_view text,
               std::span<const std::string_view> params = {});
// Runs `text` and returns the first column of every row as text.
Result<std::vector<std::string>> first_column(Connection& connection, std::string_view text,
                                              std::span<const std::string_view> params = {});

// Opens a database: "postgresql://..." (or "postgres://...") through libpq; "sqlite:PATH" or
// a plain PATH as an SQLite file.
Result<std::unique_ptr<Connection>> open_connection(std::string_view target, OpenMode mode);

}  // namespace runtime::sql
