// A PostgreSQL server that hangs, freezes or vanishes never hangs `voska`: the run reaches the
// server through a proxy (testing/tcp_proxy.h) that stops it dead, or cuts it, at the moment
// the ledger statement is sent; the run halts with its message and exit 3, and one that cannot
// reach the server at all ends with exit 69. Nothing is left behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/process.h"
#include "testing/tcp_proxy.h"
#include "testing/temporary_folder.h"
#include "testing/test_database.h"
#include "testing/sample_company_test.h"

namespace voska_e2e {
namespace {

namespace fs = std::filesystem;
using voska_testing::ProcessResult;
using voska_testing::TcpProxy;
using voska_testing::TestDatabase;
using voska_testing::TestEngine;
using Clock = std::chrono::steady_clock;

// `url` with its "host=SOCKET" replaced by the proxy's address, and a statement timeout of 1 s
// added to its options (the driver then gives a silent server 1 + 5 s).
std::string through_proxy(const std::string& url, int port) {
  std::string out = url;
  const size_t host = out.find("host=");
  const size_t host_end = out.find('&', host);
  out.replace(host, host_end - host, "host=127.0.0.1&port=" + std::to_string(port));
  const size_t options = out.find("options=");
  if (options == std::string::npos) return out + "&options=-cstatement_timeout%3D1s";
  const size_t options_end = out.find('&', options);
  out.insert(options_end == std::string::npos ? out.size() : options_end, "%20-cstatement_timeout%3D1s");
  return out;
}

// The Unix socket of the test server, from its URL's "host=".
std::string server_socket(const std::string& url) {
  const size_t host = url.find("host=");
  const size_t end = url.find('&', host);
  return url.substr(host + 5, end - host - 5) + "/.s.PGSQL.5432";
}

class DatabaseFaultsTest : public voska_testing::SampleCompanyTest {
 protected:
  void SetUp() override { set_up(TestEngine::kPostgres); }

  ProcessResult print_through(const std::string& url) {
    return voska({"print", "--db", url, "--employee", "1001", "--loan", "P-2024-001", "--batch", "--dest", "Disco",
                  "--file", "libranza.pdf"});
  }

  // What the run left in its folder.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }
};

TEST_F(DatabaseFaultsTest, AServerThatFreezesMidRunHaltsIt) {
  TcpProxy proxy(server_socket(db_->target()));
  proxy.freeze_when_client_sends("FROM LIB");
  const Clock::time_point start = Clock::now();
  const ProcessResult run = print_through(through_proxy(db_->target(), proxy.port()));
  EXPECT_EQ(run.exit_code, 3) << run.describe();
  EXPECT_TRUE(proxy.frozen());
  EXPECT_NE(run.err.find("El servidor PostgreSQL no respondió en 6 segundos"), std::string::npos) << run.err;
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 20.0);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(DatabaseFaultsTest, AServerThatVanishesMidRunHaltsIt) {
  TcpProxy proxy(server_socket(db_->target()));
  proxy.cut_when_client_sends("FROM LIB");
  const ProcessResult run = print_through(through_proxy(db_->target(), proxy.port()));
  EXPECT_EQ(run.exit_code, 3) << run.describe();
  EXPECT_NE(run.err.find("Se perdió la conexión con el servidor PostgreSQL"), std::string::npos) << run.err;
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(DatabaseFaultsTest, AServerThatNeverAnswersCannotBeReached) {
  TcpProxy silent("");
  const std::string url = through_proxy(db_->target(), silent.port()) + "&connect_timeout=1";
  const std::vector<std::vector<std::string>> commands = {
      {"print", "--db", url, "--employee", "1001", "--loan", "P-2024-001", "--batch"},
      {"schedule", "--db", url, "--employee", "1001", "--loan", "P-2024-001"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.front());
    const ProcessResult run = voska(command);
    EXPECT_EQ(run.exit_code, 69) << run.describe();
    EXPECT_NE(run.err.find("No se puede llegar al servidor PostgreSQL"), std::string::npos) << run.err;
  }
  EXPECT_EQ(files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace voska_e2e
