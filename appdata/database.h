// Opening the payroll database, and the check that it holds what the procedure reads.
//
// The procedure's connection is read-only (SQLite's read-only flag; read-only transactions on
// PostgreSQL), so nothing it sends can change the payroll tables. A run works on its session's
// connection (run_session.h); a host that runs many sessions on one thread may open it once and
// lend it to each in turn.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "runtime/core/status.h"
#include "runtime/sql/connection.h"

namespace appdata {

class Table;

// Opens `path_or_url` ("payroll.db", "sqlite:payroll.db", "postgresql://...") read-only and
// checks its tables and columns (check_database).
runtime::Result<std::unique_ptr<runtime::sql::Connection>> open_payroll_database(std::string_view path_or_url);

// Returns an error naming the first table or column of the ten records that `connection`
// lacks ("Falta la columna CPR.F_FINAL en la base de datos."), whose outcome is kNoDatabase.
runtime::Status check_database(runtime::sql::Connection& connection);

}  // namespace appdata
