/*
 * Opens a payroll database for reading and hands it over only once its structure matches the
 * program's records. The expected tables and columns come from a RunSession built just for the
 * check, so a field added to a record is then required of the database too. Names alone are
 * compared, not column types, and the first mismatch ends the check.
 */
#include "appdata/database.h"

#include <string>

#include "appdata/run_session.h"
#include "runtime/values/text.h"

namespace appdata {

runtime::Result<std::unique_ptr<runtime::sql::Connection>> open_payroll_database(std::string_view path_or_url) {
  auto opened = runtime::sql::open_connection(path_or_url, runtime::sql::OpenMode::kReadOnly);
  if (!opened) return opened.status();
  // On a failed check `opened` still owns the connection, so returning here destroys it.
  if (runtime::Status checked = check_database(**opened); !checked) return checked;
  return std::move(*opened);
}

runtime::Status check_database(runtime::sql::Connection& db) {
  // The records as a run has them, their tables and fields only: this session opens nothing.
  RunSession records;
  for (Table* table : records.tables()) {
    auto columns = db.table_columns(table->name());
    if (!columns) {
      return columns.status().with_context("No se pudo leer la estructura de la tabla " +
                                           std::string(table->name()) + ": ");
    }
    // A database without the payroll's tables and columns is not a payroll database.
    if (columns->empty()) {
      return runtime::Status::error(runtime::Outcome::kNoDatabase,
                                    "Falta la tabla " + std::string(table->name()) + " en la base de datos.");
    }
    for (const FieldRef& field : table->fields()) {
      bool present = false;
      // PostgreSQL folds unquoted names to lower case, so a column f_final has to satisfy the
      // field F_FINAL.
      for (const std::string& column : *columns) present = present || runtime::text_equal_ignoring_case(column, field.name);
      if (!present) {
        return runtime::Status::error(runtime::Outcome::kNoDatabase, "Falta la columna " + std::string(table->name()) +
                                                                         "." + std::string(field.name) +
                                                                         " en la base de datos.");
      }
    }
  }
  return runtime::Status::ok();
}

}  // namespace appdata
