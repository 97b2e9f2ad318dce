/*
 * Builds the libpq parameters for connecting and for the ping after a failure, and turns the
 * server's displayed timeout into milliseconds, from which open_postgres sets its answer limit.
 */
#include "runtime/sql/postgres_settings.h"

#include <charconv>
#include <cstdlib>

namespace runtime::sql {

std::vector<std::pair<std::string, std::string>> connect_parameters(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> parameters;
  // An explicit entry would override PGCONNECT_TIMEOUT, so the default is added only when that is
  // unset or empty.
  const char* from_environment = std::getenv("PGCONNECT_TIMEOUT");
  if (from_environment == nullptr || *from_environment == '\0') {
    parameters.emplace_back("connect_timeout", std::to_string(kDefaultConnectTimeout.count()));
  }
  // Keepalives after 10 s of silence, every 5 s, 3 unanswered: a vanished server is noticed in
  // some 25 s; data the server does not acknowledge within 30 s ends the connection too.
  parameters.emplace_back("keepalives", "1");
  parameters.emplace_back("keepalives_idle", "10");
  parameters.emplace_back("keepalives_interval", "5");
  parameters.emplace_back("keepalives_count", "3");
  parameters.emplace_back("tcp_user_timeout", "30000");
  // Must stay last: libpq expands the URL here and later entries win, so the URL overrides these
  // defaults and connection_outcome's appended timeout overrides the URL.
  parameters.emplace_back("dbname", url);
  return parameters;
}

std::optional<std::chrono::milliseconds> parse_server_duration(std::string_view text) {
  long long amount = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
  if (error != std::errc() || end == text.data() || amount < 0) return std::nullopt;
  // "1min" leaves "min" here and yields 60000 ms; a bare "0" yields zero, not nullopt.
  const std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
  long long factor = 0;
  if (unit.empty() || unit == "ms") factor = 1;
  else if (unit == "s") factor = 1000;
  else if (unit == "min") factor = 60LL * 1000;
  else if (unit == "h") factor = 60LL * 60 * 1000;
  else if (unit == "d") factor = 24LL * 60 * 60 * 1000;
  else return std::nullopt;
  // Dividing the 2^40 ms cap avoids overflow in the product; for "min", amounts above 18325193 are
  // rejected.
  if (amount > (1LL << 40) / factor) return std::nullopt;
  return std::chrono::milliseconds(amount * factor);
}

}  // namespace runtime::sql
