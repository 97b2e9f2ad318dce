#include "appdata/table.h"

#include <algorithm>
#include <cassert>

#include "appdata/database.h"
#include "runtime/core/stop.h"
#include "runtime/sql/error_state.h"
#include "runtime/values/printable.h"
#include "runtime/values/text.h"

namespace appdata {
namespace {

using runtime::ErrorCode;

// Sets the error state and halts with it; `outcome` is what the driver said the failure is.
[[noreturn]] void halt(ErrorCode code, std::string file_text, runtime::Outcome outcome = runtime::Outcome::kHalted) {
  runtime::set_error(code, std::move(file_text), outcome);
  runtime::stop_with_error_state();
}

runtime::sql::Connection& connection_or_halt(std::string_view table) {
  runtime::sql::Connection* connection = current_connection();
  if (connection == nullptr) {
    halt(ErrorCode::kDriverFailure, "no hay una base de datos abierta en este hilo para " + std::string(table));
  }
  return *connection;
}

// Key values are a few bytes: a plain scan costs less than a call.
bool contains_nul(std::string_view text) { return std::find(text.begin(), text.end(), '\0') != text.end(); }

}  // namespace

Table::Table(std::string_view name, std::vector<std::string_view> identifying_columns)
    : name_(name), identifying_columns_(std::move(identifying_columns)) {
  // The connection that this table's cursors will use must be destroyed after this table.
  hold_thread_connection();
}

Table::~Table() = default;

const FieldRef* Table::field(std::string_view name) const {
  for (const FieldRef& f : fields_) {
    if (runtime::text_equal_ignoring_case(f.name, name)) return &f;
  }
  return nullptr;
}

void Table::clear() {
  for (const FieldRef& f : fields_) clear_field(f);
}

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
  }
  return prepared_gets_.emplace(&key, std::move(prepared)).first->second;
}

bool Table::key_values(const PreparedGet& prepared, std::span<std::string_view> values,
                       std::vector<std::string>& numbers) {
  assert(prepared.key_fields.size() <= values.size() && "keys have few fields");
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
  for (size_t i = 0, n = 0; i < prepared.key_fields.size(); ++i) {
    if (prepared.key_fields[i]->kind != FieldKind::kText) values[i] = numbers[n++];
  }
  return !has_nul;
}

void Table::set_not_found(const Key& key, std::span<const std::string_view> values) {
  miss_values_.clear();
  for (std::string_view value : values) {
    miss_values_.append(value).push_back('\0');
  }
  set_not_found_of_kept(key);
}

void Table::set_not_found_of_kept(const Key& key) {
  // A miss is common (a period without deductions) and its text is seldom read: the key's
  // values are kept in the table, and the text is made from them only when asked for. The
  // table's next miss overwrites them, but it also replaces this error state, and with it the
  // only way to read them; the table and its keys live as long as the thread's error state.
  runtime::set_error(ErrorCode::kRecordNotFound, [this, &key] {
    std::string shown;
    std::string_view rest = miss_values_;
    for (std::string_view name : key.fields) {
      const size_t end = rest.find('\0');
      if (!shown.empty()) shown += ", ";
      shown += std::string(field(name)->name) + " = '" + runtime::printable_text(rest.substr(0, end)) + "'";
      rest.remove_prefix(end + 1);
    }
    return std::string(name_) + ": no hay registro con " + shown + " (" + std::string(key.name) + ")";
  });
}

bool Table::get(const Key& key) {
  runtime::sql::Connection& connection = connection_or_halt(name_);
  PreparedGet& prepared = prepared_get(key);
  std::string_view values[16];
  std::vector<std::string> numbers;  // the text of a key field that is not a text
  // No stored text holds a NUL (PostgreSQL cannot store one at all), so such a key finds nothing.
  if (!key_values(prepared, values, numbers)) {
    runtime::set_error(ErrorCode::kRecordNotFound, std::string(name_) + ": la clave contiene un carácter nulo");
    return false;
  }
  const std::span<const std::string_view> bound(values, prepared.key_fields.size());
  auto cursor = connection.query(prepared.text, bound);
  if (!cursor) halt(ErrorCode::kStatementRefused, std::string(name_) + ": " + cursor.message(), cursor.outcome());
  runtime::Result<bool> row = (*cursor)->next();
  if (!row) halt(ErrorCode::kDriverFailure, std::string(name_) + ": " + row.message(), row.outcome());
  if (!*row) {
    set_not_found(key, bound);
    return false;
  }
  load_row(**cursor, prepared.column_fields, fields_);
  runtime::clear_error();
  return true;
}

bool Table::may_hold(const Key& key, size_t count) {
  runtime::sql::Connection& connection = connection_or_halt(name_);
  const PreparedGet& prepared = prepared_get(key);
  assert(count <= prepared.key_fields.size() && "a key's first fields");
  std::string_view values[16];
  std::vector<std::string> numbers;
  if (!key_values(prepared, values, numbers)) return true;
  auto [probe, added] = prepared_probes_.try_emplace({&key, count});
  if (added) {
    probe->second = "SELECT 1 FROM " + std::string(name_) + " WHERE ";
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) probe->second += " AND ";
      probe->second += std::string(prepared.key_fields[i]->name) + " = $" + std::to_string(i + 1);
    }
    probe->second += " LIMIT 1";
  }
  auto cursor = connection.query(probe->second, std::span<const std::string_view>(values, count));
  if (!cursor) halt(ErrorCode::kStatementRefused, std::string(name_) + ": " + cursor.message(), cursor.outcome());
  runtime::Result<bool> row = (*cursor)->next();
  if (!row) halt(ErrorCode::kDriverFailure, std::string(name_) + ": " + row.message(), row.outcome());
  return *row;
}

void Table::report_not_found(const Key& key) {
  // The values as a get binds them, kept as its miss keeps them.
  const PreparedGet& prepared = prepared_get(key);
  miss_values_.clear();
  std::string number;  // the text of a key field that is not a text
  for (const FieldRef* f : prepared.key_fields) {
    if (f->kind != FieldKind::kText) number = field_text(*f);
    const std::string_view value = runtime::clip(f->kind == FieldKind::kText ? f->view_text(f->member) : number);
    if (contains_nul(value)) {
      runtime::set_error(ErrorCode::kRecordNotFound, std::string(name_) + ": la clave contiene un carácter nulo");
      return;
    }
    miss_values_.append(value).push_back('\0');
  }
  set_not_found_of_kept(key);
}

bool Table::sql(std::string_view text) {
  end_statement();
  runtime::sql::Connection& connection = connection_or_halt(name_);
  std::string_view statement = runtime::clip(text);
  if (statement.empty()) {
    runtime::set_error(ErrorCode::kStatementRefused, std::string(name_) + ": la sentencia está vacía");
    return false;
  }
  auto cursor = connection.query(statement);
  if (!cursor) {
    runtime::set_error(ErrorCode::kStatementRefused, std::string(name_) + ": " + cursor.message(), cursor.outcome());
    return false;
  }
  cursor_ = std::move(*cursor);
  runtime::clear_error();
  return true;
}

int Table::next() { return next_into(fields_); }

int Table::next_into(std::span<const FieldRef> record, std::string* bad_data) {
  assert(record.size() == fields_.size() && "a buffer of this table's rows");
  if (!cursor_) return 1;
  runtime::Result<bool> row = cursor_->next();
  if (!row) {
    std::string message = row.message();
    end_statement();
    halt(ErrorCode::kDriverFailure, std::string(name_) + ": " + message, row.outcome());
  }
  if (!*row) {
    // Frees the prepared statement for the next use of the same text.
    end_statement();
    return 1;
  }
  if (bad_data != nullptr) bad_data->clear();
  load_row(*cursor_, cursor_fields_, record, bad_data);
  return 0;
}

int32_t Table::records() {
  runtime::sql::Connection& connection = connection_or_halt(name_);
  auto cursor = connection.query("SELECT COUNT(*) FROM " + std::string(name_));
  if (!cursor) {
    runtime::set_error(ErrorCode::kStatementRefused, std::string(name_) + ": " + cursor.message());
    return 0;
  }
  runtime::Result<bool> row = (*cursor)->next();
  if (!row || !*row) {
    runtime::set_error(ErrorCode::kDriverFailure, std::string(name_) + ": " + (row ? "sin resultado" : row.message()));
    return 0;
  }
  int32_t count = 0;
  FieldRef target = long_field("COUNT", count);
  if (runtime::Status loaded = load_field(target, (*cursor)->value(0)); !loaded) {
    runtime::set_error(ErrorCode::kBadData, std::string(name_) + ": " + loaded.message());
    return 0;
  }
  runtime::clear_error();
  return count;
}

void Table::end_statement() {
  cursor_.reset();
  cursor_fields_.clear();
}

void Table::load_row(runtime::sql::Cursor& cursor, std::vector<int>& column_fields,
                     std::span<const FieldRef> record, std::string* bad_data) {
  if (column_fields.empty()) {
    for (int c = 0; c < cursor.column_count(); ++c) {
      const FieldRef* f = field(cursor.column_name(c));
      column_fields.push_back(f != nullptr ? static_cast<int>(f - fields_.data()) : -1);
    }
  }
  for (size_t c = 0; c < column_fields.size(); ++c) {
    if (column_fields[c] < 0) continue;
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
      end_statement();
      halt_on_bad_data(std::move(message));
    }
  }
}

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

void halt_on_bad_data(std::string message) { halt(ErrorCode::kBadData, std::move(message)); }

}  // namespace appdata
