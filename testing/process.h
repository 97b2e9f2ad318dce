// Runs a program as a child process, the way a user's shell would, and keeps what it said on
// stdout and stderr apart: the one way tests run `voska` and the independent readers. A test
// that acts on a child while it runs (sends it a signal, watches the files it writes) starts a
// Process and waits for it itself; run_process does both at once.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace voska_testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when the process did not exit by itself
  int signal = 0;      // the signal that ended it, or 0
  bool timed_out = false;
  std::string out;
  std::string err;
  // "exit 2", "signal 11" or "timed out", then stderr: for a test's failure message.
  std::string describe() const;
};

struct ProcessOptions {
  std::filesystem::path cwd;  // empty: the test's own
  // Variables set for the child (a nullopt value removes the variable); the rest is inherited
  // unless `bare_environment` is set, when the child sees these variables only.
  std::map<std::string, std::optional<std::string>> environment;
  bool bare_environment = false;
  std::string input;  // what the child reads on stdin; it sees end of file after it
  std::chrono::seconds timeout{300};  // the child is killed after this long
};

// A running child. Its stdout and stderr are read while it runs, so it never blocks on a full
// pipe; the destructor kills and reaps a child that was not waited for.
class Process {
 public:
  // Starts `argv` (argv[0] found on PATH unless it holds a '/').
  Process(const std::vector<std::string>& argv, const ProcessOptions& options = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Waits until `ready()` holds, checking every 20 ms; false when the child ended first or
  // `limit` passed.
  bool wait_until(const std::function<bool()>& ready, std::chrono::seconds limit = std::chrono::seconds(60));
  // Sends `signal_number` to the child while it runs.
  void signal(int signal_number) const;
  // Waits for the end (killing the child at the timeout) and returns what it did.
  ProcessResult wait();

 private:
  // Waits at most `milliseconds` for the child's outputs or input; reads or feeds what is
  // ready. Returns false when nothing was.
  bool pump(int milliseconds);
  // Reaps the child if it ended (or waits for it when `block`); returns true once it is reaped.
  bool reap(bool block);

  pid_t pid_ = -1;
  int input_ = -1, out_ = -1, err_ = -1;
  std::string pending_input_;
  size_t fed_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  bool reaped_ = false;
  int status_ = 0;
  ProcessResult result_;
};

// Runs `argv` to its end.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The value of the environment variable `name`, or nullptr when it is unset or empty.
const char* env_or_null(const char* name);

// The `voska` program of this build.
const std::string& voska_command();
// `voska` with `arguments`, as an argv for Process or run_process.
std::vector<std::string> voska_argv(const std::vector<std::string>& arguments);
// Runs `voska` with `arguments` to its end.
ProcessResult run_voska(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

}  // namespace voska_testing
