// The PostgreSQL driver: a server database through libpq.
#pragma once

#include <memory>
#include <string>

#include "runtime/sql/connection.h"

namespace runtime::sql {

// Connects with a libpq connection URL ("postgresql://user@host/db", "postgresql:///db?host=/run/x").
// The session is fixed to UTF-8, ISO dates and standard-conforming strings (a backslash in a
// literal is an ordinary character); kReadOnly makes every transaction of the session read-only.
// Rows are read in libpq's single-row mode. The connection never waits without a limit
// (postgres_settings.h): a connect timeout, keepalives, a statement timeout, and no wait for an
// answer longer than that timeout plus a grace, after which the connection is given up.
// Not thread-safe: one thread per connection.
Result<std::unique_ptr<Connection>> open_postgres(const std::string& url, OpenMode mode);

}  // namespace runtime::sql
