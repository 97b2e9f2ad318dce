// The SQLite driver: a database file through libsqlite3.
#pragma once

#include <memory>
#include <string>

#include "runtime/sql/connection.h"

namespace runtime::sql {

// Opens the SQLite file at `path`. kReadOnly opens it with SQLite's read-only flag, so no
// statement can write; kCreate creates a missing file. Not thread-safe: one thread per connection.
Result<std::unique_ptr<Connection>> open_sqlite(const std::string& path, OpenMode mode);

}  // namespace runtime::sql
