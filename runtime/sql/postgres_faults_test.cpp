// The PostgreSQL driver against servers that do not behave: one that never answers, one that
// freezes or vanishes in the middle of a statement (a proxy in front of the test server), and
// statements that run past the statement timeout. Every case ends with an error in bounded
// time; none hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "runtime/sql/connection.h"
#include "runtime/sql/postgres_settings.h"
#include "testing/tcp_proxy.h"

namespace runtime::sql {
namespace {

using Clock = std::chrono::steady_clock;
using voska_testing::TcpProxy;

// The test server's Unix socket, from VOSKA_TEST_PG_URL's "host=" (scripts/servers/postgres.sh).
std::string server_socket() {
  const char* url = std::getenv("VOSKA_TEST_PG_URL");
  if (url == nullptr) return "";
  const std::string text(url);
  const size_t host = text.find("host=");
  if (host == std::string::npos) return "";
  const size_t end = text.find('&', host);
  return text.substr(host + 5, end == std::string::npos ? std::string::npos : end - host - 5) + "/.s.PGSQL.5432";
}

std::string through(const TcpProxy& proxy, const std::string& extra = "") {
  return "postgresql://voska@127.0.0.1:" + std::to_string(proxy.port()) + "/voska_test?connect_timeout=2" + extra;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(PostgresFaults, AServerThatNeverAnswersIsUnreachableWithinTheConnectTimeout) {
  TcpProxy silent("");
  ASSERT_NE(silent.port(), 0);
  const Clock::time_point start = Clock::now();
  auto opened = open_connection(through(silent), OpenMode::kReadOnly);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.outcome(), Outcome::kUnreachable) << opened.message();
  EXPECT_NE(opened.message().find("No se puede llegar al servidor PostgreSQL"), std::string::npos) << opened.message();
  // The connection and the ping that tells what it came to wait 2 s each, at most.
  EXPECT_LT(seconds_since(start), 8.0);
}

// libpq tells a refused connection in two lines ("… failed: Connection refused" and, indented,
// "Is the server running …?"); a halt message is one line, in a batch's stderr as anywhere.
TEST(PostgresFaults, ARefusedConnectionIsToldOnOneLine) {
  int port = 0;
  {
    TcpProxy closed("");  // a port that was just free: nothing listens there once it is gone
    port = closed.port();
  }
  ASSERT_NE(port, 0);
  auto opened = open_connection("postgresql://voska@127.0.0.1:" + std::to_string(port) + "/voska_test?connect_timeout=2",
                                OpenMode::kReadOnly);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.outcome(), Outcome::kUnreachable) << opened.message();
  EXPECT_EQ(opened.message().find_first_of("\n\r\t"), std::string::npos) << opened.message();
  EXPECT_NE(opened.message().find(std::to_string(port)), std::string::npos) << opened.message();
}

class PostgresThroughProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_socket().empty()) GTEST_SKIP() << "VOSKA_TEST_PG_URL is not set (scripts/test starts the server)";
    proxy_ = std::make_unique<TcpProxy>(server_socket());
    ASSERT_NE(proxy_->port(), 0);
  }
  std::unique_ptr<Connection> open(const std::string& extra = "") {
    auto opened = open_connection(through(*proxy_, extra), OpenMode::kReadOnly);
    EXPECT_TRUE(opened) << opened.message();
    return opened ? std::move(*opened) : nullptr;
  }
  std::unique_ptr<TcpProxy> proxy_;
};

TEST_F(PostgresThroughProxy, TheSessionGetsTheDefaultStatementTimeoutOrKeepsItsOwn) {
  auto connection = open();
  ASSERT_TRUE(connection);
  auto shown = first_column(*connection, "SHOW statement_timeout");
  ASSERT_TRUE(shown) << shown.message();
  EXPECT_EQ(shown->front(), "1min");
  auto own = open("&options=-c%20statement_timeout%3D2s");
  ASSERT_TRUE(own);
  shown = first_column(*own, "SHOW statement_timeout");
  ASSERT_TRUE(shown) << shown.message();
  EXPECT_EQ(shown->front(), "2s");
}

TEST_F(PostgresThroughProxy, AStatementPastTheTimeoutIsRefusedByTheServer) {
  auto connection = open("&options=-c%20statement_timeout%3D1s");
  ASSERT_TRUE(connection);
  const Clock::time_point start = Clock::now();
  const Status slept = execute(*connection, "SELECT pg_sleep(30)");
  ASSERT_FALSE(slept);
  EXPECT_NE(slept.message().find("statement timeout"), std::string::npos) << slept.message();
  EXPECT_LT(seconds_since(start), 5.0);
  // The connection is still good for the next statement.
  EXPECT_TRUE(execute(*connection, "SELECT 1"));
}

TEST_F(PostgresThroughProxy, AFrozenServerIsGivenUpAfterTheStatementTimeoutAndAGrace) {
  auto connection = open("&options=-c%20statement_timeout%3D1s");
  ASSERT_TRUE(connection);
  proxy_->freeze();
  const Clock::time_point start = Clock::now();
  const Status waited = execute(*connection, "SELECT 1");
  ASSERT_FALSE(waited);
  EXPECT_NE(waited.message().find("no respondió en 6 segundos"), std::string::npos) << waited.message();
  const double took = seconds_since(start);
  EXPECT_GE(took, 5.5);
  EXPECT_LT(took, 9.0);
  // Given up for good: the next call fails at once, it never waits again.
  const Clock::time_point again = Clock::now();
  EXPECT_FALSE(execute(*connection, "SELECT 2"));
  EXPECT_LT(seconds_since(again), 0.5);
}

TEST_F(PostgresThroughProxy, AServerThatVanishesMidResultIsALostConnection) {
  auto connection = open();
  ASSERT_TRUE(connection);
  auto cursor = connection->query("SELECT g FROM generate_series(1, 5000000) AS g");
  ASSERT_TRUE(cursor) << cursor.message();
  ASSERT_TRUE(*(*cursor)->next());
  proxy_->cut();
  const Clock::time_point start = Clock::now();
  Result<bool> row = true;
  while (row && *row) row = (*cursor)->next();
  ASSERT_FALSE(row);
  EXPECT_NE(row.message().find("Se perdió la conexión con el servidor PostgreSQL"), std::string::npos) << row.message();
  EXPECT_LT(seconds_since(start), 5.0);
}

}  // namespace
}  // namespace runtime::sql
