// The password of a PostgreSQL URL never reaches a message, and libpq's and the server's texts
// of a refused connection come to the exit code of their row.
#include <gtest/gtest.h>

#include <string>

#include "runtime/sql/postgres_address.h"
#include "runtime/sql/postgres_outcomes.h"

namespace runtime::sql {
namespace {

TEST(PostgresAddress, ThePasswordIsShownAsStars) {
  struct Case {
    const char* target;
    const char* shown;
    bool password;
  };
  const Case cases[] = {
      {"postgresql://admin:supersecret@db.example/nomina", "postgresql://admin:***@db.example/nomina", true},
      {"postgres://admin:s%40cret@db/nomina?sslmode=require", "postgres://admin:***@db/nomina?sslmode=require", true},
      {"postgresql://admin@db/nomina?password=supersecret&connect_timeout=5",
       "postgresql://admin@db/nomina?password=***&connect_timeout=5", true},
      {"postgresql://admin:a@db/n?password=b", "postgresql://admin:***@db/n?password=***", true},
      {"postgresql://admin:@db/nomina", "postgresql://admin:***@db/nomina", false},  // empty: none
      {"postgresql://admin@db/nomina", "postgresql://admin@db/nomina", false},
      {"postgresql:///nomina?host=/run/postgresql&user=voska", "postgresql:///nomina?host=/run/postgresql&user=voska",
       false},
      {"postgresql://db/path:with@sign", "postgresql://db/path:with@sign", false},  // "@" after the "/": no user part
      {"payroll.db", "payroll.db", false},
      {"sqlite:admin:secret@file.db", "sqlite:admin:secret@file.db", false},  // a file name, not an address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(shown_target(c.target), c.shown);
    EXPECT_EQ(carries_password(c.target), c.password);
  }
}

// libpq's texts quote the whole URL, or the part it could not read (a bad percent escape shows
// the password as written); the server's may name it decoded.
TEST(PostgresAddress, MessagesLoseThePasswordAsWrittenAndDecoded) {
  const std::string url = "postgresql://admin:super%zzsecret@[::1/db";
  EXPECT_EQ(without_password("invalid percent-encoded token: \"super%zzsecret\"", url),
            "invalid percent-encoded token: \"***\"");
  EXPECT_EQ(without_password("end of string reached in URI: \"" + url + "\"", url),
            "end of string reached in URI: \"postgresql://admin:***@[::1/db\"");
  EXPECT_EQ(without_password("password for s@cret refused", "postgresql://u:s%40cret@h/db"), "password for *** refused");
  EXPECT_EQ(without_password("nothing to hide", "payroll.db"), "nothing to hide");
}

TEST(PostgresOutcomes, EachRefusalHasItsRow) {
  struct Case {
    const char* message;
    std::optional<Outcome> outcome;
  };
  const Case cases[] = {
      {"invalid integer value \"abc\" for connection option \"port\"", Outcome::kUsage},
      {"connection to server at \"h\", port 5432 failed: invalid integer value \"abc\" for connection option "
       "\"connect_timeout\"",
       Outcome::kUsage},
      {"connection to server on socket \"/s/.s.PGSQL.5432\" failed: FATAL:  invalid value for parameter "
       "\"statement_timeout\": \"xyz\"",
       Outcome::kUsage},
      {"FATAL:  unrecognized configuration parameter \"bogus\"", Outcome::kUsage},
      {"invalid sslmode value: \"bogus\"", Outcome::kUsage},
      {"FATAL:  sorry, too many clients already", Outcome::kLocked},
      {"FATAL:  too many connections for role \"clerk\"", Outcome::kLocked},
      {"FATAL:  remaining connection slots are reserved for non-replication superuser connections", Outcome::kLocked},
      {"FATAL:  password authentication failed for user \"admin\"", std::nullopt},
      {"FATAL:  database \"nomina\" does not exist", std::nullopt},
      {"could not translate host name \"nohost.invalid\" to address: Name or service not known", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(connection_refusal_outcome(c.message), c.outcome);
  }
  EXPECT_EQ(statement_refusal_outcome("42501"), Outcome::kLoginRefused);
  EXPECT_EQ(statement_refusal_outcome("42P01"), Outcome::kFailed);
  EXPECT_EQ(statement_refusal_outcome(nullptr), Outcome::kFailed);
}

}  // namespace
}  // namespace runtime::sql
