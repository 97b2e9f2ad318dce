/*
 * Starts a child connected by three pipes and serves it from the calling thread. The constructor
 * forks and executes, pump moves bytes through the pipes, and reap collects the exit status;
 * wait_until and wait alternate these two until their condition, the child's end or a time limit.
 * A descriptor becomes -1 once closed, and reaped_ guards the process id against use after the
 * child is collected. The free functions at the end build on this for one-off runs and for voska
 * itself.
 */
#include "testing/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace voska_testing {
namespace {

// The environment of the child: this process's (or none when `bare`), changed by `changes`.
std::vector<std::string> child_environment(const std::map<std::string, std::optional<std::string>>& changes,
                                           bool bare) {
  std::vector<std::string> variables;
  for (char** entry = bare ? nullptr : environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    // Inherited entries named in the changes are dropped here, so a nullopt removes the variable
    // and a new value never stands beside the old one.
    if (!changes.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
  }
  for (const auto& [name, value] : changes) {
    if (value) variables.push_back(name + "=" + *value);
  }
  return variables;
}

// The result points into the strings of `texts`, which must outlive it unchanged; exec needs the
// closing null pointer.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  result.reserve(texts.size() + 1);
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

void close_once(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

std::string ProcessResult::describe() const {
  // The timeout is tested first because a child killed at the deadline also has a signal, and
  // would otherwise read as "signal 9".
  std::string how = timed_out ? "timed out" : signal != 0 ? "signal " + std::to_string(signal)
                                                          : "exit " + std::to_string(exit_code);
  return how + (err.empty() ? std::string() : "; stderr:\n" + err);
}

Process::Process(const std::vector<std::string>& argv, const ProcessOptions& options)
    : pending_input_(options.input), deadline_(std::chrono::steady_clock::now() + options.timeout) {
  if (argv.empty()) {
    // Counting as reaped keeps the other methods from signalling pid_ while it is -1, which kill
    // takes as every process it may reach.
    reaped_ = true;
    return;
  }
  // The strings and pointer arrays are built before the fork, since allocating in the child could
  // hang on a lock that another thread held.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables = child_environment(options.environment, options.bare_environment);
  std::vector<char*> argument_pointers = pointers(arguments);
  std::vector<char*> variable_pointers = pointers(variables);

  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    result_.err = std::string("pipe: ") + std::strerror(errno);
    reaped_ = true;
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
    // The copies made by dup2 lack the close-on-exec flag, so descriptors 0 to 2 survive exec
    // while the original pipe ends close.
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execvpe(argument_pointers[0], argument_pointers.data(), variable_pointers.data());
    // 127 is also what a shell gives for a command it cannot find. _exit skips the exit handlers
    // and buffered output inherited from the parent.
    _exit(127);
  }
  // If the parent kept the write ends of the output pipes, its reads would never meet end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  input_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (pid_ < 0) {
    result_.err = std::string("fork: ") + std::strerror(errno);
    close_once(input_);
    close_once(out_);
    close_once(err_);
    reaped_ = true;
    return;
  }
  // A child that stops reading its input must not end the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  // pump closes the input only after trying to write, so with nothing to feed it is closed here to
  // give the child its end of file.
  if (pending_input_.empty()) close_once(input_);
}

Process::~Process() {
  if (!reaped_) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  close_once(input_);
  close_once(out_);
  close_once(err_);
}

bool Process::pump(int milliseconds) {
  // poll ignores negative descriptors, so pipes already closed can keep their places in the array.
  pollfd watched[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {input_, POLLOUT, 0}};
  const int ready = poll(watched, 3, milliseconds);
  if (ready <= 0) return false;
  for (int k = 0; k < 2; ++k) {
    // Any event leads to a read, a hang-up included: the remaining bytes come out first, then a
    // read of 0 closes the pipe.
    if (watched[k].fd < 0 || watched[k].revents == 0) continue;
    char buffer[65536];
    const ssize_t n = read(watched[k].fd, buffer, sizeof buffer);
    if (n > 0) {
      (k == 0 ? result_.out : result_.err).append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close_once(k == 0 ? out_ : err_);
    }
  }
  if (input_ >= 0 && watched[2].revents != 0) {
    const ssize_t n = write(input_, pending_input_.data() + fed_, pending_input_.size() - fed_);
    if (n > 0) fed_ += static_cast<size_t>(n);
    if ((n < 0 && errno != EINTR) || fed_ == pending_input_.size()) close_once(input_);
  }
  return true;
}

bool Process::reap(bool block) {
  if (reaped_) return true;
  pid_t done;
  do {
    done = waitpid(pid_, &status_, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  // With WNOHANG, waitpid returns 0 while the child still runs, which ends here as false.
  if (done != pid_) return false;
  reaped_ = true;
  if (WIFEXITED(status_)) result_.exit_code = WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) result_.signal = WTERMSIG(status_);
  return true;
}

bool Process::wait_until(const std::function<bool()>& ready, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    if (reap(false)) return false;
    // Besides pacing the checks, this keeps the output pipes drained while the caller's condition
    // is awaited.
    pump(20);
  }
  return false;
}

void Process::signal(int signal_number) const {
  if (!reaped_) kill(pid_, signal_number);
}

ProcessResult Process::wait() {
  while (!reap(false)) {
    // The deadline was set at construction, so time spent in wait_until already counts against it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result_.timed_out = true;
      kill(pid_, SIGKILL);
      reap(true);
      break;
    }
    // The 50 ms cap lets the loop notice the child's end even when the pipes stay silent; with 30
    // ms left it waits 30.
    pump(static_cast<int>(std::min<long long>(left.count(), 50)));
  }
  // What the child wrote before it ended; a process it left behind holding the pipes is not
  // waited for.
  while (pump(0)) {
  }
  close_once(input_);
  close_once(out_);
  close_once(err_);
  return result_;
}

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  return Process(argv, options).wait();
}

const char* env_or_null(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

const std::string& voska_command() {
  // VOSKA_COMMAND is a macro that the build has to define as a string.
  static const std::string command = VOSKA_COMMAND;
  return command;
}

std::vector<std::string> voska_argv(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{voska_command()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

ProcessResult run_voska(const std::vector<std::string>& arguments, const ProcessOptions& options) {
  return run_process(voska_argv(arguments), options);
}

}  // namespace voska_testing
