// A server a test starts on loopback and talks to while it runs (a web server, the service
// under test): its stdout and stderr go to files in the test's folder, so that a server that
// writes while the test is busy elsewhere never blocks on a full pipe, and the test reads the
// address the server says it bound from its stdout.
#pragma once

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "testing/process.h"

namespace voska_testing {

class BackgroundServer {
 public:
  // Starts `argv` in `folder` (its outputs there as `name`.out and `name`.err) and waits (at
  // most 60 s) until its stdout matches `ready`; ready() is false when it did not.
  BackgroundServer(const std::vector<std::string>& argv, const std::filesystem::path& folder, const std::string& name,
                   const std::regex& ready, const ProcessOptions& options = {});
  ~BackgroundServer();  // stops a server still running (SIGTERM, then SIGKILL at the timeout)
  BackgroundServer(const BackgroundServer&) = delete;
  BackgroundServer& operator=(const BackgroundServer&) = delete;

  bool ready() const { return ready_; }
  // The first group of `ready` as the server printed it (its port or address), "" if none.
  const std::string& announced() const { return announced_; }
  std::string out() const;
  std::string err() const;
  // "stdout: ... stderr: ...", for a failure message.
  std::string describe() const;
  // Sends SIGTERM and waits for the end.
  ProcessResult stop();
  // Waits for the server to end by itself.
  ProcessResult wait();

 private:
  std::filesystem::path out_, err_;
  std::unique_ptr<Process> process_;
  bool ready_ = false;
  bool stopped_ = false;
  std::string announced_;
};

}  // namespace voska_testing
