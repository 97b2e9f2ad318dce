/*
 * Runs the tables' file operations as SQL on the session's connection and moves result rows into a
 * record through its field table. The private steps (find, probe, read_next, count_rows) come to a
 * FileResult, which answer() turns into the caller's bool, noting it in the session's error state
 * or halting. A get or a probe uses a short-lived cursor of its own, while sql() leaves one in
 * cursor_ for next() to draw from, so a get between two next() calls changes the record but not
 * the position. Statement texts and column maps are kept for reuse.
 */
#include "appdata/table.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "appdata/run_session.h"
#include "runtime/core/stop.h"
#include "runtime/values/printable.h"
#include "runtime/values/text.h"

namespace appdata {
namespace {

using runtime::sql::ErrorCode;
using runtime::sql::FileResult;

// Key values are a few bytes: a plain scan costs less than a call.
bool contains_nul(std::string_view text) { return std::find(text.begin(), text.end(), '\0') != text.end(); }

// A miss, not a failure: a get by such a key returns false and the run goes on.
FileResult nul_in_key(std::string_view table) {
  return FileResult::not_found(std::string(table) + ": la clave contiene un carácter nulo");
}

}  // namespace

// Only keeps the reference: the session is still being constructed when its member tables are
// made. `name` is kept as a view, so its text must outlive the table.
Table::Table(RunSession& session, std::string_view name, std::vector<std::string_view> identifying_columns)
    : session_(session), name_(name), identifying_columns_(std::move(identifying_columns)) {}

Table::~Table() = default;

// The result is noted before the halt, so the error state already holds the failure's texts.
// Example: next() past the last row gives "not found" as kRead, so neither branch runs, the error
// state keeps what it had, and the answer is false.
bool Table::answer(const FileResult& result, Answer how) {
  runtime::sql::ErrorState& errors = session_.errors;
  if (how != Answer::kRead || result.is_failed()) errors.note(result);
  if (result.is_failed() && how != Answer::kStatement) errors.halt();
  return result.is_done();
}

// Asked of the session at each operation and never kept, because the session can close, lend or
// give back its connection between two operations.
FileResult Table::connection(runtime::sql::Connection*& connection) const {
  connection = session_.connection();
  if (connection != nullptr) return FileResult::done();
  return FileResult::failed(ErrorCode::kDriverFailure,
                            "no hay una base de datos abierta en esta ejecución para " + std::string(name_));
}

// The pointer returned is into fields_; load_row() relies on that to work out a field's index by
// subtraction.
const FieldRef* Table::field(std::string_view name) const {
  for (const FieldRef& f : fields_) {
    if (runtime::text_equal_ignoring_case(f.name, name)) return &f;
  }
  return nullptr;
}

// Touches the record alone: an open statement stays open, and next() goes on from where it was.
void Table::clear() {
  for (const FieldRef& f : fields_) clear_field(f);
}

// Entries are found by the address of `key`, not its contents, so a Key must stay in place as long
// as its entry is used. For a key of fields A and B of LIB the text is "SELECT * FROM LIB WHERE A
// = $1 AND B = $2". column_fields stays empty here, until the first row found shows the columns.
Table::PreparedGet& Table::prepared_get(const Key& key) {
  auto found = prepared_gets_.find(&key);
  if (found != prepared_gets_.end()) return found->second;
  PreparedGet prepared;
  prepared.text = "SELECT * FROM " + std::string(name_) + " WHERE ";
  for (size_t i = 0; i < key.fields.size(); ++i) {
    const FieldRef* f = field(key.fields[i]);
    assert(f != nullptr && "a key names a field of its own table");
    if (i > 0) prepared.text += " AND ";
    prepared.text += std::string(f->name) + " = $" + std::to_string(i + 1);
    prepared.key_fields.push_back(f);
    prepared.key_names.push_back(f->name);
  }
  return prepared_gets_.emplace(&key, std::move(prepared)).first->second;
}

bool Table::key_values(const PreparedGet& prepared, std::span<std::string_view> values,
                       std::vector<std::string>& numbers) {
  assert(prepared.key_fields.size() <= values.size() && "keys have few fields");
  numbers.clear();
  bool has_nul = false;
  for (size_t i = 0; i < prepared.key_fields.size(); ++i) {
    const FieldRef& f = *prepared.key_fields[i];
    // Key fields are texts, whose views stay valid while the record is not written.
    values[i] = f.kind == FieldKind::kText ? runtime::clip(f.view_text(f.member)) : std::string_view();
    has_nul = has_nul || contains_nul(values[i]);
  }
  for (size_t i = 0; i < prepared.key_fields.size(); ++i) {
    if (prepared.key_fields[i]->kind == FieldKind::kText) continue;
    numbers.push_back(std::string(runtime::clip(field_text(*prepared.key_fields[i]))));
  }
  // The views of the numbers are taken only now, when `numbers` has stopped growing: growth can
  // move its strings and leave earlier views dangling. For a key of text, number, text, the first
  // pass fills values 0 and 2, and this one sets value 1 to numbers[0].
  for (size_t i = 0, n = 0; i < prepared.key_fields.size(); ++i) {
    if (prepared.key_fields[i]->kind != FieldKind::kText) values[i] = numbers[n++];
  }
  return !has_nul;
}

bool Table::get(const Key& key) { return answer(find(key), Answer::kGet); }

// Reads at most one row; further matches are ignored. The cursor is local, so it ends on return
// and leaves the statement of sql() alone.
FileResult Table::find(const Key& key) {
  runtime::sql::Connection* connection = nullptr;
  if (FileResult open = this->connection(connection); !open.is_done()) return open;
  PreparedGet& prepared = prepared_get(key);
  // No stored text holds a NUL (PostgreSQL cannot store one at all), so such a key finds nothing.
  if (!key_values(prepared, key_values_, key_numbers_)) return nul_in_key(name_);
  // The values stay in the table (and the record) for the miss's result to view.
  const std::span<const std::string_view> bound(key_values_, prepared.key_fields.size());
  auto cursor = connection->query(prepared.text, bound);
  if (!cursor) {
    return FileResult::failed(ErrorCode::kStatementRefused, std::string(name_) + ": " + cursor.message(),
                              cursor.outcome());
  }
  runtime::Result<bool> row = (*cursor)->next();
  if (!row) return FileResult::failed(ErrorCode::kDriverFailure, std::string(name_) + ": " + row.message(), row.outcome());
  if (!*row) return FileResult::not_found(runtime::sql::MissingRow{name_, key.name, prepared.key_names, bound});
  return load_row(**cursor, prepared.column_fields, fields_);
}

// Starts from true, so a case left undecided sends the caller on to the get. As a kRead, a
// successful probe leaves the error state untouched, and a failure halts.
bool Table::may_hold(const Key& key, size_t count) {
  bool found = true;
  answer(probe(key, count, found), Answer::kRead);
  return found;
}

FileResult Table::probe(const Key& key, size_t count, bool& found) {
  runtime::sql::Connection* connection = nullptr;
  if (FileResult open = this->connection(connection); !open.is_done()) return open;
  const PreparedGet& prepared = prepared_get(key);
  assert(count <= prepared.key_fields.size() && "a key's first fields");
  // Local buffers suffice, since no result of a probe views the values; key_values_ and
  // key_numbers_ stay as the last get left them.
  std::string_view values[runtime::sql::kMaxKeyFields];
  std::vector<std::string> numbers;
  found = true;
  // Checks all the key's fields, not just the first `count`: a NUL in the third answers true even
  // when `count` is 1.
  if (!key_values(prepared, values, numbers)) return FileResult::done();
  // One text for each pair of key and count. With count 2 it ends "WHERE A = $1 AND B = $2 LIMIT
  // 1", and the first two values are bound to it in that order.
  auto [probe, added] = prepared_probes_.try_emplace({&key, count});
  if (added) {
    probe->second = "SELECT 1 FROM " + std::string(name_) + " WHERE ";
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) probe->second += " AND ";
      probe->second += std::string(prepared.key_fields[i]->name) + " = $" + std::to_string(i + 1);
    }
    probe->second += " LIMIT 1";
  }
  auto cursor = connection->query(probe->second, std::span<const std::string_view>(values, count));
  if (!cursor) {
    return FileResult::failed(ErrorCode::kStatementRefused, std::string(name_) + ": " + cursor.message(),
                              cursor.outcome());
  }
  runtime::Result<bool> row = (*cursor)->next();
  if (!row) return FileResult::failed(ErrorCode::kDriverFailure, std::string(name_) + ": " + row.message(), row.outcome());
  found = *row;
  return FileResult::done();
}

// Takes the same steps as find() does on a miss, so the two leave the same error state. A miss is
// not a failure, so this does not halt.
void Table::report_not_found(const Key& key) {
  // The values as a get binds them.
  const PreparedGet& prepared = prepared_get(key);
  if (!key_values(prepared, key_values_, key_numbers_)) {
    answer(nul_in_key(name_), Answer::kGet);
    return;
  }
  const std::span<const std::string_view> bound(key_values_, prepared.key_fields.size());
  answer(FileResult::not_found(runtime::sql::MissingRow{name_, key.name, prepared.key_names, bound}), Answer::kGet);
}

bool Table::sql(std::string_view text) {
  // Comes first, so that after a refused or empty statement next() finds no rows, rather than
  // those of the statement before.
  end_statement();
  runtime::sql::Connection* connection = nullptr;
  // Answered as a get, so a session without a database halts here, while the refusals below are
  // only noted for the caller to test.
  if (FileResult open = this->connection(connection); !open.is_done()) return answer(open, Answer::kGet);
  std::string_view statement = runtime::clip(text);
  if (statement.empty()) {
    return answer(FileResult::failed(ErrorCode::kStatementRefused, std::string(name_) + ": la sentencia está vacía"),
                  Answer::kStatement);
  }
  auto cursor = connection->query(statement);
  if (!cursor) {
    return answer(FileResult::failed(ErrorCode::kStatementRefused, std::string(name_) + ": " + cursor.message(),
                                     cursor.outcome()),
                  Answer::kStatement);
  }
  cursor_ = std::move(*cursor);
  return answer(FileResult::done(), Answer::kStatement);
}

int Table::next() { return next_into(fields_); }

int Table::next_into(std::span<const FieldRef> record, std::string* bad_data) {
  assert(record.size() == fields_.size() && "a buffer of this table's rows");
  return answer(read_next(record, bad_data), Answer::kRead) ? 0 : 1;
}

FileResult Table::read_next(std::span<const FieldRef> record, std::string* bad_data) {
  // Once the rows have ended, or when sql() was refused, each further call lands here and gives 1
  // without asking the database.
  if (!cursor_) return FileResult::not_found(runtime::sql::MissingRow{});
  runtime::Result<bool> row = cursor_->next();
  if (!row) {
    const std::string& message = row.message();
    end_statement();
    return FileResult::failed(ErrorCode::kDriverFailure, std::string(name_) + ": " + message, row.outcome());
  }
  if (!*row) {
    // Frees the prepared statement for the next use of the same text.
    end_statement();
    return FileResult::not_found(runtime::sql::MissingRow{});
  }
  // Emptied only when there is a row: at the end of the rows the caller's string keeps what it
  // held.
  if (bad_data != nullptr) bad_data->clear();
  return load_row(*cursor_, cursor_fields_, record, bad_data);
}

int32_t Table::records() {
  int32_t count = 0;
  answer(count_rows(count), Answer::kStatement);
  return count;
}

FileResult Table::count_rows(int32_t& count) {
  count = 0;
  runtime::sql::Connection* connection = nullptr;
  if (FileResult open = this->connection(connection); !open.is_done()) {
    // Answered here as a get, which halts; records() answers as a statement, which would only note
    // the failure.
    answer(open, Answer::kGet);
    return open;
  }
  auto cursor = connection->query("SELECT COUNT(*) FROM " + std::string(name_));
  if (!cursor) return FileResult::failed(ErrorCode::kStatementRefused, std::string(name_) + ": " + cursor.message());
  runtime::Result<bool> row = (*cursor)->next();
  // COUNT(*) yields one row even for an empty table, so a missing row is treated as a driver
  // failure and not as 0.
  if (!row || !*row) {
    return FileResult::failed(ErrorCode::kDriverFailure, std::string(name_) + ": " + (row ? "sin resultado" : row.message()));
  }
  int32_t counted = 0;
  FieldRef target = long_field("COUNT", counted);
  if (runtime::Status loaded = load_field(target, (*cursor)->value(0)); !loaded) {
    return FileResult::failed(ErrorCode::kBadData, std::string(name_) + ": " + loaded.message());
  }
  // Set only after the value has loaded, so every failure leaves the 0 from the start.
  count = counted;
  return FileResult::done();
}

// The two go together: cursor_fields_ describes the columns of this cursor, and load_row() takes
// an empty map as one still to be learnt.
void Table::end_statement() {
  cursor_.reset();
  cursor_fields_.clear();
}

FileResult Table::load_row(runtime::sql::Cursor& cursor, std::vector<int>& column_fields,
                           std::span<const FieldRef> record, std::string* bad_data) {
  // Learnt from the first row and reused for the next ones. With fields A and B, result columns B,
  // X, A give 1, -1, 0. Columns with no field are skipped, and a field with no column keeps its
  // earlier value.
  if (column_fields.empty()) {
    for (int c = 0; c < cursor.column_count(); ++c) {
      const FieldRef* f = field(cursor.column_name(c));
      column_fields.push_back(f != nullptr ? static_cast<int>(f - fields_.data()) : -1);
    }
  }
  for (size_t c = 0; c < column_fields.size(); ++c) {
    if (column_fields[c] < 0) continue;
    // The index comes from the table's own fields but is applied to `record`, which is why a
    // buffer must have the same fields in the same order.
    const FieldRef& f = record[static_cast<size_t>(column_fields[c])];
    const runtime::sql::Value value = cursor.value(static_cast<int>(c));
    // A text into a text field, most of a row, cannot fail: it is stored as load_field stores it.
    if (f.kind == FieldKind::kText && value.kind != runtime::sql::Value::Kind::kNull) {
      f.assign_text(f.member, value.text);
      continue;
    }
    runtime::Status loaded = load_field(f, value);
    if (!loaded) {
      std::string message = std::string(name_) + "." + std::string(f.name) + " " + row_identity(cursor) + ": " +
                            loaded.message();
      if (bad_data != nullptr) {
        if (bad_data->empty()) *bad_data = std::move(message);  // the first, as the halt would tell
        continue;
      }
      // The message is complete before this: when `cursor` is the statement's own, this call
      // destroys it, and row_identity() has to read it.
      end_statement();
      return FileResult::failed(ErrorCode::kBadData, std::move(message));
    }
  }
  return FileResult::done();
}

// Gives, for instance, (A = '12', B = NULL). An identifying column that the statement did not
// select is left out, so the result can be just "()".
std::string Table::row_identity(runtime::sql::Cursor& cursor) const {
  std::string identity;
  for (std::string_view column : identifying_columns_) {
    for (int c = 0; c < cursor.column_count(); ++c) {
      if (!runtime::text_equal_ignoring_case(cursor.column_name(c), column)) continue;
      runtime::sql::Value v = cursor.value(c);
      if (!identity.empty()) identity += ", ";
      identity += std::string(column) + " = " + (v.kind == runtime::sql::Value::Kind::kNull
                                                     ? std::string("NULL")
                                                     : "'" + runtime::printable_text(v.text) + "'");
    }
  }
  return "(" + identity + ")";
}

// Goes through answer() as a failed read does, so the error state notes the kept message before
// the halt.
void Table::halt_on_bad_data(std::string message) {
  answer(FileResult::failed(ErrorCode::kBadData, std::move(message)), Answer::kRead);
  std::abort();  // answer() halts on a failure
}

}  // namespace appdata
