// A child process that runs while the test acts on it (sends it a signal, watches the files it
// writes), then is waited for: what run_process cannot do, since it returns only at the end.
// stdout and stderr go to files beside the child's folder, read back when it ends.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testing/voska_process.h"

namespace voska_e2e {

class SpawnedProcess {
 public:
  // Starts `program` with `arguments` in folder `cwd`, stdin closed; its stdout and stderr are
  // kept in `cwd`/../.spawned-out and .spawned-err until it ends.
  SpawnedProcess(const std::string& program, const std::vector<std::string>& arguments, std::filesystem::path cwd)
      : out_(cwd.parent_path() / ".spawned-out"), err_(cwd.parent_path() / ".spawned-err") {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(127);
      const int null_in = open("/dev/null", O_RDONLY);
      const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (null_in < 0 || out < 0 || err < 0) _exit(127);
      dup2(null_in, 0);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~SpawnedProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      (void)wait();
    }
  }
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  // Waits until `ready()` holds, checking every 20 ms; false when the child ended first or
  // `limit` passed.
  bool wait_until(const std::function<bool()>& ready, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (ready()) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        waited_ = true;
        status_ = status;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void signal(int signal_number) const {
    if (pid_ > 0 && !waited_) kill(pid_, signal_number);
  }

  // Waits for the end; exit_code -1 when it did not exit by itself.
  ProcessResult wait() {
    ProcessResult result;
    if (!waited_ && pid_ > 0) {
      while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
      }
      waited_ = true;
    }
    if (WIFEXITED(status_)) result.exit_code = WEXITSTATUS(status_);
    result.out = read_text(out_);
    result.err = read_text(err_);
    std::filesystem::remove(out_);
    std::filesystem::remove(err_);
    return result;
  }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
  bool waited_ = false;
  int status_ = 0;
};

}  // namespace voska_e2e
