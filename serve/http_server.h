// HttpServer: the service's HTTP (or HTTPS) listener on Boost.Beast, with its limits.
//
// One thread (the one that runs the io_context) reads requests and writes answers; each
// request is answered by the handler on a worker of the FormPool, whose answer comes back to
// that thread to be written. A request is refused before the handler sees it when its headers
// pass the header limit (431), its body the body limit (413), it cannot be parsed (400), no
// worker can queue it (503 with Retry-After) or the time to answer it passes (503). A client
// that does not send its request within the read time, or does not take its answer within the
// request time, is cut; the connections are bounded, those beyond the bound closed at once.
// drain() stops taking connections and requests: idle ones are closed, those being answered
// get their answer and then close, so the io_context runs out of work.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_set>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "runtime/core/status.h"
#include "serve/form_pool.h"
#include "serve/http_types.h"
#include "serve/listen_address.h"

namespace serve {

struct ServerLimits {
  size_t body_bytes = 64 * 1024;
  size_t header_bytes = 16 * 1024;
  std::chrono::seconds read_time{15};     // to send a whole request, once the server waits for one
  std::chrono::seconds request_time{30};  // from a request read to its answer written
  size_t connections = 512;
};

// What answers the requests the server has read, on the workers of the pool.
class RequestHandler {
 public:
  virtual ~RequestHandler() = default;
  // The answer to `request` from `peer`, on a worker's thread with its database.
  virtual Response answer(const Request& request, const Peer& peer, WorkerDatabase& database) = 0;
};

class HttpServer {
 public:
  // The server of `handler` on `listen`, speaking TLS with `tls` when it is not null (which
  // must outlive the server). Binding fails with a Spanish message (the address is taken,
  // not this machine's, not allowed).
  static runtime::Result<std::unique_ptr<HttpServer>> open(boost::asio::io_context& io, const ListenAddress& listen,
                                                          boost::asio::ssl::context* tls, FormPool& pool,
                                                          RequestHandler& handler, ServerLimits limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The address and port bound (the port the system chose for port 0).
  boost::asio::ip::tcp::endpoint endpoint() const;
  // Starts accepting connections, on the io_context's thread.
  void start();
  // Stops accepting; closes the idle connections and lets the others end with their answer.
  void drain();

  // For the connections (http_server.cpp).
  struct Shared;

 private:
  explicit HttpServer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};

}  // namespace serve
