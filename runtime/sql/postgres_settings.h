// How long the PostgreSQL driver waits for a server, and the settings that say so.
//
// A run must never hang on a database: every connection gets a connect timeout, TCP
// keepalives (a server that vanishes while a statement runs is noticed) and a statement
// timeout, and the driver itself stops waiting for an answer a little after the statement
// timeout (a frozen server enforces nothing). Each has a default and is set the libpq way:
// `connect_timeout=...`, `keepalives_idle=...` and the like in the URL (or PGCONNECT_TIMEOUT),
// the statement timeout with `options=-c statement_timeout=...` in the URL, PGOPTIONS, or the
// role's or database's own setting. Pure functions and constants.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime::sql {

inline constexpr std::chrono::seconds kDefaultConnectTimeout{10};
inline constexpr std::chrono::seconds kDefaultStatementTimeout{60};
// How much longer than the statement timeout the driver waits for the server's own answer.
inline constexpr std::chrono::seconds kAnswerGrace{5};

// The libpq connection keywords and values for `url`: the driver's defaults first, then
// "dbname" with the URL itself, so that whatever the URL sets wins over a default (and an
// environment variable such as PGCONNECT_TIMEOUT wins over the default connect timeout).
std::vector<std::pair<std::string, std::string>> connect_parameters(const std::string& url);

// A server setting's duration as SHOW prints it ("60s", "1min", "500ms", "2h", "0"; a bare
// number is milliseconds); nullopt when it is not one.
std::optional<std::chrono::milliseconds> parse_server_duration(std::string_view text);

}  // namespace runtime::sql
