// The calling thread's database connection, and the check that it holds what the procedure reads.
//
// One connection per thread: open_database() on the thread that will run the procedure. The
// procedure's connection is read-only (SQLite's read-only flag; read-only transactions on
// PostgreSQL), so nothing it sends can change the payroll tables.
#pragma once

#include <string_view>

#include "runtime/core/status.h"
#include "runtime/sql/connection.h"

namespace appdata {

// Opens `path_or_url` ("payroll.db", "sqlite:payroll.db", "postgresql://...") for this thread,
// after closing any earlier one, and checks its tables and columns (check_database). On error
// the thread has no database.
runtime::Status open_database(std::string_view path_or_url);
// Ends every table's statement and closes this thread's database.
void close_database();
// This thread's connection; null when none is open.
runtime::sql::Connection* current_connection();
// Makes this thread's connection holder exist now, so that it outlives whatever the caller
// builds next on this thread (each table calls it before its cursors can exist).
void hold_thread_connection();

// Returns an error naming the first table or column of the ten records that `connection`
// lacks ("Falta la columna CPR.F_FINAL en la base de datos."), whose outcome is kNoDatabase.
runtime::Status check_database(runtime::sql::Connection& connection);

}  // namespace appdata
