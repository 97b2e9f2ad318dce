// A TCP proxy in front of a database server's Unix socket, for tests of a server that freezes
// or vanishes in the middle of a run: it forwards each connection made to 127.0.0.1:port() to
// the socket until told to freeze (nothing more is passed either way, the connections stay
// open: a server stopped dead) or to cut (every connection is closed: a server gone). With no
// socket to forward to it accepts connections and never answers (a server that hangs). Either
// can wait for the moment a client sends a given statement.
//
// One thread of its own; the calls are safe from the test's thread.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace voska_testing {

class TcpProxy {
 public:
  // Forwards to the Unix socket `target`; an empty `target` never answers.
  explicit TcpProxy(std::string target) : target_(std::move(target)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    if (pipe2(wake_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] { serve(); });
  }
  ~TcpProxy() {
    stopping_ = true;
    if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    for (const Pair& pair : pairs_) close_pair(pair);
    if (listener_ >= 0) close(listener_);
    for (int fd : wake_) {
      if (fd >= 0) close(fd);
    }
  }
  TcpProxy(const TcpProxy&) = delete;
  TcpProxy& operator=(const TcpProxy&) = delete;

  // The port it listens on; 0 when it could not listen.
  int port() const { return port_; }
  // Passes nothing more, either way, and keeps every connection open.
  void freeze() { frozen_ = true; }
  // Freezes as soon as a client sends bytes that hold `marker` (those bytes are not passed on).
  void freeze_when_client_sends(std::string marker) { when_client_sends(std::move(marker), false); }
  // Cuts every connection as soon as a client sends bytes that hold `marker`.
  void cut_when_client_sends(std::string marker) { when_client_sends(std::move(marker), true); }
  // Closes every connection (a server gone), and every one made from now on.
  void cut() {
    cut_ = true;
    if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
  }
  // Returns true iff it has frozen.
  bool frozen() const { return frozen_; }

 private:
  struct Pair {
    int client = -1;
    int server = -1;  // -1 when it never answers
  };

  void when_client_sends(std::string marker, bool cut) {
    std::lock_guard lock(mutex_);
    marker_ = std::move(marker);
    cut_on_marker_ = cut;
  }

  static void close_pair(const Pair& pair) {
    if (pair.client >= 0) close(pair.client);
    if (pair.server >= 0) close(pair.server);
  }

  int connect_target() const {
    if (target_.empty()) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, target_.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
  }

  // Passes what `from` has to `to`; false when `from` is closed. Client bytes that hold the
  // marker freeze the proxy instead.
  bool pass(int from, int to, bool from_client) {
    char buffer[16384];
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n <= 0) return false;
    if (from_client) {
      std::lock_guard lock(mutex_);
      if (!marker_.empty() && std::string(buffer, static_cast<size_t>(n)).find(marker_) != std::string::npos) {
        (cut_on_marker_ ? cut_ : frozen_) = true;
        return true;
      }
    }
    if (to < 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
      if (w <= 0) return false;
      done += w;
    }
    return true;
  }

  void serve() {
    while (!stopping_) {
      if (cut_) {
        for (const Pair& pair : pairs_) close_pair(pair);
        pairs_.clear();
      }
      std::vector<pollfd> waits = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (!frozen_) {
        for (const Pair& pair : pairs_) {
          waits.push_back({pair.client, POLLIN, 0});
          if (pair.server >= 0) waits.push_back({pair.server, POLLIN, 0});
        }
      }
      if (poll(waits.data(), waits.size(), 200) <= 0) continue;
      if (waits[1].revents != 0) {
        char drained[16];
        (void)!read(wake_[0], drained, sizeof drained);
      }
      if (waits[0].revents != 0) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0 && cut_) {
          close(client);
        } else if (client >= 0) {
          pairs_.push_back({client, connect_target()});
        }
      }
      if (frozen_) continue;
      for (size_t w = 2; w < waits.size(); ++w) {
        if (waits[w].revents == 0) continue;
        for (Pair& pair : pairs_) {
          bool open = true;
          if (waits[w].fd == pair.client) open = pass(pair.client, pair.server, true);
          else if (waits[w].fd == pair.server) open = pass(pair.server, pair.client, false);
          else continue;
          if (!open) {
            close_pair(pair);
            pair = Pair{};
          }
        }
      }
      std::erase_if(pairs_, [](const Pair& pair) { return pair.client < 0; });
    }
  }

  std::string target_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::vector<Pair> pairs_;  // the proxy thread's own
  std::mutex mutex_;
  std::string marker_;
  bool cut_on_marker_ = false;
  std::atomic<bool> frozen_{false};
  std::atomic<bool> cut_{false};
  std::atomic<bool> stopping_{false};
};

// A proxy in front of the PostgreSQL test server of `target` (a test database's URL, whose
// host is the server's socket folder), and in `url` that URL through the proxy.
inline std::unique_ptr<TcpProxy> postgres_proxy(const std::string& target, std::string& url) {
  const size_t host = target.find("host=");
  const size_t host_end = target.find('&', host);
  auto proxy = std::make_unique<TcpProxy>(target.substr(host + 5, host_end - host - 5) + "/.s.PGSQL.5432");
  url = target;
  url.replace(host, host_end - host, "host=127.0.0.1&port=" + std::to_string(proxy->port()) + "&connect_timeout=2");
  return proxy;
}

}  // namespace voska_testing
