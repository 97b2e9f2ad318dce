#include "runtime/sql/postgres_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace runtime::sql {
namespace {

TEST(PostgresSettings, ServerDurationsAsShowPrintsThem) {
  using std::chrono::milliseconds;
  struct Case { std::string_view text; std::optional<milliseconds> duration; };
  const Case cases[] = {
      {"0", milliseconds(0)},          {"500ms", milliseconds(500)},       {"30s", milliseconds(30000)},
      {"1min", milliseconds(60000)},   {"2h", milliseconds(7200000)},      {"1d", milliseconds(86400000)},
      {"250", milliseconds(250)},      {"", std::nullopt},                 {"s", std::nullopt},
      {"10 s", std::nullopt},          {"-5s", std::nullopt},              {"5weeks", std::nullopt},
      {"99999999999999d", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(parse_server_duration(c.text), c.duration);
  }
}

// The defaults come first and the URL last, so that libpq lets the URL override each default.
TEST(PostgresSettings, DefaultsComeBeforeTheUrl) {
  unsetenv("PGCONNECT_TIMEOUT");
  auto parameters = connect_parameters("postgresql://h/db?connect_timeout=3");
  ASSERT_FALSE(parameters.empty());
  EXPECT_EQ(parameters.front(), (std::pair<std::string, std::string>{"connect_timeout", "10"}));
  EXPECT_EQ(parameters.back(), (std::pair<std::string, std::string>{"dbname", "postgresql://h/db?connect_timeout=3"}));
  bool keepalives = false;
  for (const auto& [keyword, value] : parameters) keepalives = keepalives || (keyword == "keepalives" && value == "1");
  EXPECT_TRUE(keepalives);
  // An explicit keyword would beat the environment variable: with one set, no default is given.
  setenv("PGCONNECT_TIMEOUT", "4", 1);
  parameters = connect_parameters("postgresql://h/db");
  for (const auto& [keyword, value] : parameters) EXPECT_NE(keyword, "connect_timeout");
  unsetenv("PGCONNECT_TIMEOUT");
}

}  // namespace
}  // namespace runtime::sql
