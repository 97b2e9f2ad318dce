/*
 * Starts a server through a shell, then polls its stdout file until the ready pattern matches or
 * the wait ends. stop() and wait() both collect the process and mark it stopped, so the destructor
 * signals only a server that neither has handled.
 */
#include "testing/background_server.h"

#include <csignal>

#include "testing/file_contents.h"

namespace voska_testing {

BackgroundServer::BackgroundServer(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                                   const std::string& name, const std::regex& ready, const ProcessOptions& options)
    : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
  // The shell only points the outputs at the files and becomes the server.
  std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$@\" >\"$OUT\" 2>\"$ERR\"", "sh"};
  // The final "sh" becomes $0, so "$@" is exactly argv; exec keeps the process id, and SIGTERM
  // reaches the server itself.
  shell.insert(shell.end(), argv.begin(), argv.end());
  ProcessOptions with_files = options;
  with_files.environment["OUT"] = out_.string();
  with_files.environment["ERR"] = err_.string();
  process_ = std::make_unique<Process>(shell, with_files);
  ready_ = process_->wait_until([&] {
    std::smatch found;
    // The match holds iterators into this string, so it needs a name that outlives the search.
    const std::string said = out();
    if (!std::regex_search(said, found, ready)) return false;
    // size() counts the whole match too: a pattern with one group gives 2.
    if (found.size() > 1) announced_ = found[1];
    return true;
  });
}

BackgroundServer::~BackgroundServer() {
  if (!stopped_) stop();
}

std::string BackgroundServer::out() const { return read_file(out_); }
std::string BackgroundServer::err() const { return read_file(err_); }
std::string BackgroundServer::describe() const { return "stdout:\n" + out() + "\nstderr:\n" + err(); }

ProcessResult BackgroundServer::wait() {
  stopped_ = true;
  return process_->wait();
}

ProcessResult BackgroundServer::stop() {
  stopped_ = true;
  process_->signal(SIGTERM);
  return process_->wait();
}

}  // namespace voska_testing
