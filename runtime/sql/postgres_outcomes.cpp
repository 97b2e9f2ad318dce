#include "runtime/sql/postgres_outcomes.h"

#include <array>
#include <string_view>

namespace runtime::sql {

std::optional<Outcome> connection_refusal_outcome(std::string_view message) {
  // libpq's texts for a value it cannot read, and the server's for a setting of `options`.
  static constexpr std::array<std::string_view, 5> kBadValue = {
      "invalid integer value", "invalid port number", "invalid value for parameter",
      "unrecognized configuration parameter", "invalid connection option"};
  // The server's texts when every connection slot (of the server, the role or the database) is taken.
  static constexpr std::array<std::string_view, 3> kNoFreeConnection = {
      "too many clients", "too many connections", "remaining connection slots are reserved"};
  for (std::string_view text : kBadValue) {
    if (message.find(text) != std::string_view::npos) return Outcome::kUsage;
  }
  // libpq's "invalid sslmode value: ..." and the like name the option between the words.
  if (const size_t at = message.find("invalid "); at != std::string_view::npos) {
    const size_t value = message.find(" value: ", at);
    if (value != std::string_view::npos && message.substr(at, value - at).find(' ', 8) == std::string_view::npos) {
      return Outcome::kUsage;
    }
  }
  for (std::string_view text : kNoFreeConnection) {
    if (message.find(text) != std::string_view::npos) return Outcome::kLocked;
  }
  return std::nullopt;
}

Outcome statement_refusal_outcome(const char* sqlstate) {
  if (sqlstate != nullptr && std::string_view(sqlstate) == "42501") return Outcome::kLoginRefused;
  return Outcome::kFailed;
}

}  // namespace runtime::sql
