// A PostgreSQL database refused, through the `voska` command on the test server: each way comes
// to its row of the exit-code table, and no message shows the password the URL carries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

using voska_testing::ProcessResult;
using voska_testing::TestEngine;

constexpr const char* kPassword = "supersecret";

class PostgresRefusalsTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override {
    set_up(TestEngine::kPostgres);
    if (IsSkipped()) return;
    auto schema = runtime::sql::first_column(db_->writer(), "SELECT current_schema()");
    ASSERT_TRUE(schema && schema->size() == 1) << schema.message();
    const std::string unique = std::to_string(getpid());
    clerk_ = "voska_clerk_" + unique;
    crowded_ = "voska_crowded_" + unique;
    // A login that may look at the tables but read none, and one that may never connect.
    db_->run("DROP ROLE IF EXISTS " + clerk_ + "; CREATE ROLE " + clerk_ + " LOGIN; GRANT USAGE ON SCHEMA " +
             schema->front() + " TO " + clerk_ + "; DROP ROLE IF EXISTS " + crowded_ + "; CREATE ROLE " + crowded_ +
             " LOGIN CONNECTION LIMIT 0;");
  }
  void TearDown() override {
    if (!clerk_.empty()) db_->run("DROP OWNED BY " + clerk_ + "; DROP ROLE " + clerk_ + "; DROP ROLE " + crowded_);
  }

  // The test database's URL with `user:password@` before its (empty) host.
  std::string with_user_part(const std::string& user_part) const {
    std::string url = db_->target();
    return url.insert(std::string("postgresql://").size(), user_part + "@");
  }

  std::string clerk_;
  std::string crowded_;
};

TEST_F(PostgresRefusalsTest, EachRefusalHasItsExitCodeAndNoMessageShowsThePassword) {
  const std::string base = db_->target();
  struct Case {
    std::string url;
    int exit_code;
    std::string message;  // a part of stderr
  };
  const std::vector<Case> cases = {
      // The password, as written and percent-decoded, in the user part and as a parameter.
      {with_user_part(std::string("voska:") + kPassword), 0, ""},
      {base + "&password=" + kPassword, 0, ""},
      {with_user_part("voska:super%zzsecret"), 64, "La dirección de PostgreSQL no es válida: "},
      {"postgresql://voska:" + std::string(kPassword) + "@[::1/voska_test", 64,
       "\"postgresql://voska:***@[::1/voska_test\""},
      // Values libpq or the server cannot read: bad usage, as an unknown parameter is.
      {base + "&bogus=1", 64, "La dirección de PostgreSQL no es válida: "},
      {base + "&port=abc", 64, "La dirección de PostgreSQL no es válida: "},
      {base + "&connect_timeout=abc", 64, "La dirección de PostgreSQL no es válida: "},
      {base + "&options=-c%20statement_timeout%3Dxyz", 64, "La dirección de PostgreSQL no es válida: "},
      // No free connection for the role: a temporary refusal, try again.
      {base + "&user=" + crowded_ + "&password=" + kPassword, 75, "no admite más conexiones por ahora"},
      // A login without the right to read the tables.
      {base + "&user=" + clerk_ + "&password=" + kPassword, 77, "permission denied"},
      {base + "&dbname=voska_no_such_database&password=" + kPassword, 66, "La base de datos PostgreSQL no existe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const ProcessResult run =
        voska({"schedule", "--db", c.url, "--employee", "1001", "--loan", "P-2024-001", "--format", "json"});
    EXPECT_EQ(run.exit_code, c.exit_code) << run.describe();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    for (const std::string& output : {run.out, run.err}) {
      EXPECT_EQ(output.find(kPassword), std::string::npos) << output;
      EXPECT_EQ(output.find("super%zz"), std::string::npos) << output;
    }
    // One warning for a URL that carries its password, none for one that does not.
    const bool carries = c.url.find(kPassword) != std::string::npos || c.url.find("%zz") != std::string::npos;
    const size_t warning = run.err.find("la URL de --db lleva la contraseña");
    EXPECT_EQ(warning != std::string::npos, carries) << run.err;
    if (warning != std::string::npos) {
      EXPECT_EQ(run.err.find("la URL de --db", warning + 1), std::string::npos);
    }
  }
}

// voska init names the database it made with the password replaced.
TEST_F(PostgresRefusalsTest, InitShowsTheDatabaseWithoutItsPassword) {
  const std::string url = with_user_part(std::string("voska:") + kPassword);
  const ProcessResult init = voska({"init", "--db", url, "--force"});
  ASSERT_EQ(init.exit_code, 0) << init.describe();
  EXPECT_NE(init.out.find("Base de datos de nómina creada en postgresql://voska:***@/"), std::string::npos) << init.out;
  EXPECT_EQ(init.out.find(kPassword), std::string::npos) << init.out;
}

}  // namespace
}  // namespace voska_e2e
