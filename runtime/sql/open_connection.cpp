#include <string>

#include "runtime/sql/connection.h"
#include "runtime/sql/postgres_connection.h"
#include "runtime/sql/sqlite_connection.h"

namespace runtime::sql {

// Reads to the end because a statement's failure may come only from next(): the PostgreSQL query()
// returns once the statement is sent.
Status execute(Connection& connection, std::string_view text, std::span<const std::string_view> params) {
  auto cursor = connection.query(text, params);
  if (!cursor) return cursor.status();
  for (;;) {
    Result<bool> row = (*cursor)->next();
    if (!row) return row.status();
    if (!*row) return Status::ok();
  }
}

Result<std::vector<std::string>> first_column(Connection& connection, std::string_view text,
                                              std::span<const std::string_view> params) {
  auto cursor = connection.query(text, params);
  if (!cursor) return cursor.status();
  std::vector<std::string> values;
  for (;;) {
    Result<bool> row = (*cursor)->next();
    if (!row) return row.status();
    if (!*row) return values;
    // The text view lasts only until the next row, so it is copied. A PostgreSQL null becomes an
    // empty string here.
    values.emplace_back((*cursor)->value(0).text);
  }
}

bool is_plain_name(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !letter(name.front())) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

Result<std::unique_ptr<Connection>> open_connection(std::string_view target, OpenMode mode) {
  if (target.starts_with("postgresql://") || target.starts_with("postgres://")) {
    return open_postgres(std::string(target), mode);
  }
  // Tested before the search for "://", so a path after "sqlite:" may contain those characters.
  // "sqlite:payroll.db" loses its 7-character prefix and leaves "payroll.db".
  if (target.starts_with("sqlite:")) {
    target.remove_prefix(7);
  } else if (const size_t scheme = target.find("://"); scheme != std::string_view::npos) {
    // "mysql://..." is no file name: say which forms there are rather than look for the file.
    // Only the scheme is repeated: the rest of such an address may hold a password.
    return Status::error(Outcome::kUsage, "La base de datos de --db usa el esquema " +
                                              std::string(target.substr(0, scheme)) +
                                              "://, que voska no conoce; se aceptan un archivo SQLite (payroll.db, "
                                              "sqlite:payroll.db) o una URL postgresql:// (o postgres://).");
  }
  // Reached with an empty target or with "sqlite:" alone.
  if (target.empty()) return Status::error(Outcome::kUsage, "Falta el nombre del archivo de base de datos.");
  return open_sqlite(std::string(target), mode);
}

}  // namespace runtime::sql
