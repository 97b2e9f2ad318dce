// What a refusal of the PostgreSQL server or of libpq comes to, as the exit codes tell it: bad
// usage (64) for a URL whose values libpq or the server cannot read, a temporary refusal (75)
// when the server has no free connection, a refused login or right (77) for a statement the
// role may not run. libpq gives no code for a failed connection, only its text, which is read
// in English (the server's and libpq's own language unless they are set otherwise).
// Pure functions.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/core/outcome.h"

namespace runtime::sql {

// The outcome of a connection that failed with `message`, when its text alone tells it: a
// value of the URL that is not one (`port=abc`, `connect_timeout=abc`, `options=-c
// statement_timeout=xyz`, an unknown setting) is bad usage; a server without a free connection
// (for everyone, the role or the database) a temporary refusal. nullopt: ask the server.
std::optional<Outcome> connection_refusal_outcome(std::string_view message);

// The outcome of a statement the server refused with SQLSTATE `sqlstate` (null when none):
// insufficient privilege is a refused right (kLoginRefused); any other is a refused statement
// (kFailed, which halts the run).
Outcome statement_refusal_outcome(const char* sqlstate);

}  // namespace runtime::sql
