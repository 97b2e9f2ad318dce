/*
 * Accepts connections, reads requests on each of them one after another, hands them to the pool
 * and writes back what the handler returns. Shared accepts a socket, wraps it in a Connection and
 * accepts again. A Connection then goes round read(), on_read(), on_answer(), write() and
 * on_write() until an answer does not keep it alive. Its changing state has no lock and belongs to
 * the io_context's thread, so a worker posts its answer there instead of writing it. Pending
 * handlers hold shared pointers, which keep the Connection and Shared alive as long as work refers
 * to them.
 */
#include "serve/http_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "runtime/values/printable.h"
#include "serve/error_answer.h"
#include "serve/stall_watchdog.h"

namespace serve {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// A connection, as the server sees it: drained when the server stops.
class Drainable {
 public:
  virtual ~Drainable() = default;
  virtual void drain() = 0;
};

// Held by shared_ptr apart from HttpServer: a pending accept and the open connections still use it
// after the HttpServer object is gone.
struct HttpServer::Shared : std::enable_shared_from_this<HttpServer::Shared> {
  Shared(asio::io_context& context, asio::ssl::context* tls_context, FormPool& workers, RequestHandler& answers,
         ServerLimits bounds)
      : io(context), acceptor(context), tls(tls_context), pool(workers), handler(answers), limits(bounds) {}

  void accept();
  void accepted(const error_code& error, tcp::socket socket);

  asio::io_context& io;
  tcp::acceptor acceptor;
  asio::ssl::context* tls;
  FormPool& pool;
  RequestHandler& handler;
  const ServerLimits limits;
  // Built from limits, so it has to stay declared after it: members are initialized in the order
  // of declaration.
  StallWatchdog watchdog{stall_limit(limits.request_time)};
  bool draining = false;
  std::unordered_set<Drainable*> connections;  // the io_context's thread only
};

namespace {

// A line of the access log, written to stderr at once: one write, never mixed with what another
// thread writes meanwhile.
void log_line(std::string line) {
  line += '\n';
  std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// One client's connection over a plain or a TLS stream. Nobody owns it: the handler of the pending
// operation, the deadline timer and the queued job each hold a reference, and when the last one
// goes the destructor takes it out of the server's set.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>>, public Drainable {
 public:
  Connection(std::shared_ptr<HttpServer::Shared> server, Stream stream, Peer peer)
      : server_(std::move(server)), stream_(std::move(stream)), peer_(std::move(peer)),
        deadline_(server_->io) {
    server_->connections.insert(this);
  }
  ~Connection() override { server_->connections.erase(this); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Apart from the constructor because shared_from_this() works only once a shared_ptr owns the
  // object. The handshake gets read_time; if it fails no handler is left and the connection is
  // destroyed.
  void start() {
    if constexpr (kTls) {
      lowest().expires_after(server_->limits.read_time);
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](const error_code& error) {
                                if (!error) self->read();
                              });
    } else {
      read();
    }
  }

  void drain() override {
    // Set even while a request is being answered: on_answer() then turns keep-alive off, and
    // read() closes if the answer was already on its way with it on.
    draining_ = true;
    // Waiting for a request: nothing is lost by closing it. One being answered ends after its answer.
    if (!answering_) lowest().cancel();
  }

 private:
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;
  // After a refusal, what the client goes on sending is dropped for at most this long, or this much.
  static constexpr std::chrono::seconds kDrainTime{5};
  static constexpr size_t kMostDrained = size_t{256} * 1024 * 1024;

  beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

  // Waits for the next request. A Beast parser serves one message, so each request gets a new one
  // with its limits set again, while buffer_ stays: it may already hold the first bytes of the
  // following request.
  void read() {
    if (draining_) return close();
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(server_->limits.header_bytes));
    parser_->body_limit(server_->limits.body_bytes);
    lowest().expires_after(server_->limits.read_time);
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](const error_code& error, size_t) {
      self->on_read(error);
    });
  }

  // Sorts the result of a read: a client that left, ran out of time or was cut by drain() gets no
  // answer, a request past a limit or not understood is refused, and the rest goes to the pool.
  void on_read(const error_code& error) {
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::operation_aborted ||
        error == asio::error::connection_reset || error == asio::error::eof) {
      return close();
    }
    // The target, when the header was read, says whether the refusal is a page or JSON.
    const std::string target = parser_->is_header_done() ? std::string(parser_->get().target()) : "/";
    if (error == http::error::header_limit) {
      return refuse(target, http::status::request_header_fields_too_large,
                    "Los encabezados de la petición pasan del límite del servicio.");
    }
    if (error == http::error::body_limit) {
      return refuse(target, http::status::payload_too_large, "El cuerpo de la petición pasa del límite del servicio.");
    }
    if (error) return refuse(target, http::status::bad_request, "La petición no se entiende.");
    request_ = std::make_shared<const Request>(parser_->release());
    answering_ = true;
    started_ = std::chrono::steady_clock::now();
    // The access log, on stderr: the path without its query (a search may name a person).
    const std::string_view asked = request_->target();
    // Without a query find() gives npos, so the minimum is 200 and substr() stops at the end of a
    // shorter path. "/prestamos?buscar=Ana" has its ? at 10 and leaves "/prestamos".
    path_ = std::string(asked.substr(0, std::min(asked.find('?'), size_t{200})));
    log_line("Petición " + std::string(request_->method_string()) + " " + runtime::printable_text(path_) + " de " +
             peer_.address);
    // Counts from 1, so answered_ at 0 means that nothing has been answered. The timer and the job
    // both carry this number, and on_answer() tells by it whether they still matter.
    ++number_;
    // No socket operation is pending while a worker answers; deadline_ bounds that wait instead.
    // write() sets the socket's time limit again.
    lowest().expires_never();
    deadline_.expires_after(server_->limits.request_time);
    deadline_.async_wait([self = this->shared_from_this(), number = number_](const error_code& cancelled) {
      if (!cancelled) self->on_answer(number, error_answer(self->request_->target(), http::status::service_unavailable,
                                                          "La petición tardó más que el límite del servicio."));
    });
    // The job has the request of its own: the connection may read the next one meanwhile.
    auto job = [self = this->shared_from_this(), request = request_, number = number_,
                what = std::string(request_->method_string()) + " " + path_](WorkerDatabase& database) mutable {
      // Lives until the job returns, so it spans the handler's call and the posting of the answer.
      const StallWatchdog::Watch watch = self->server_->watchdog.watch(std::move(what));
      std::optional<Response> answer;
      try {
        answer = self->server_->handler.answer(*request, self->peer_, database);
      } catch (const std::exception&) {
        answer = error_answer(request->target(), http::status::internal_server_error,
                              "El servicio falló al responder la petición.");
      }
      // Taken before self is moved into the posted handler. The move also means that the job gives
      // up its reference, so the connection, whose destructor changes the server's unlocked set,
      // is not destroyed on the worker.
      HttpServer::Shared& server = *self->server_;
      asio::post(server.io, [self = std::move(self), number, answer = std::move(*answer)]() mutable {
        self->on_answer(number, std::move(answer));
      });
    };
    // When the pool does not take the job, the 503 goes through on_answer() like other answers,
    // which also cancels the deadline set above.
    if (!server_->pool.submit(std::move(job))) {
      on_answer(number_, error_answer(request_->target(), http::status::service_unavailable,
                                      "El servicio está ocupado: vuelva a intentarlo en unos segundos."));
    }
  }

  // The answer of request `number` (a late one, after the time limit answered it, is dropped).
  void on_answer(uint64_t number, Response answer) {
    // The first answer wins. If request 3 times out, answered_ becomes 3 and the worker's later
    // answer is dropped by the second test; if request 4 has been read by then, the first test
    // drops it because 3 is not 4.
    if (number != number_ || answered_ == number_) return;
    answered_ = number_;
    // A timer that has already fired can still have its handler queued; the number test above
    // makes that one harmless.
    deadline_.cancel();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    log_line("Respuesta " + std::to_string(answer.result_int()) + " a " + std::string(request_->method_string()) + " " +
             runtime::printable_text(path_) + " de " + peer_.address + " en " + std::to_string(took.count()) + " ms");
    // Before keep_alive(), which sets the Connection header according to the HTTP version of the
    // message.
    answer.version(request_->version());
    answer.keep_alive(request_->keep_alive() && !draining_);
    write(std::move(answer));
  }

  // Answers a request that never reaches the pool, so it takes no number and starts no deadline.
  // answering_ is set to keep drain() from cancelling the write.
  void refuse(const std::string& target, http::status status, const char* message) {
    answering_ = true;
    refused_ = true;
    Response answer = error_answer(target, status, message);
    answer.keep_alive(false);  // what is left of the request is not read
    write(std::move(answer));
  }

  void write(Response answer) {
    // Sets Content-Length from the body, which tells a client that keeps the connection where the
    // answer ends.
    answer.prepare_payload();
    // async_write() refers to the message until it completes, so it lives in a member that
    // on_write() releases.
    response_ = std::make_shared<Response>(std::move(answer));
    lowest().expires_after(server_->limits.request_time);
    http::async_write(stream_, *response_, [self = this->shared_from_this()](const error_code& error, size_t) {
      self->on_write(error);
    });
  }

  void on_write(const error_code& error) {
    // Read before response_ is released on the next line. A failed write ends the connection
    // whatever the answer said.
    const bool keep = !error && response_->keep_alive();
    response_.reset();
    answering_ = false;
    if (!keep) return close();
    read();
  }

  // Ends the conversation. Nothing new is started once its last operation completes, so the
  // references run out and the object is destroyed. TLS says goodbye first, for at most five
  // seconds, in case the client does not reply.
  void close() {
    deadline_.cancel();
    if constexpr (kTls) {
      lowest().expires_after(std::chrono::seconds(5));
      stream_.async_shutdown([self = this->shared_from_this()](const error_code&) {
        error_code ignored;
        self->lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
      });
    } else {
      error_code ignored;
      // Closes just the sending side: the client sees the end of the answer, while what it still
      // sends can be read.
      lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
      // A client still sending what was refused (a body past the limit) would get a reset, which
      // can drop the answer before it reads it: what it sends is read and dropped a while first.
      if (refused_) drain_input();
    }
  }

  // Calls itself again from its handler after each read of up to 16 KiB, until the client ends, an
  // error or timeout comes, or drained_ reaches 256 MiB.
  void drain_input() {
    lowest().expires_after(kDrainTime);
    lowest().async_read_some(asio::buffer(discarded_),
                             [self = this->shared_from_this()](const error_code& error, size_t bytes) {
                               self->drained_ += bytes;
                               if (!error && self->drained_ < kMostDrained) self->drain_input();
                             });
  }

  // First on purpose: deadline_ is built from server_->io, and members are destroyed in reverse
  // order, so the stream and the timer go while the server's state still exists.
  std::shared_ptr<HttpServer::Shared> server_;
  Stream stream_;
  // Constant, so a worker can read it without a lock while the io_context's thread uses the
  // connection.
  const Peer peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<const Request> request_;
  std::shared_ptr<Response> response_;
  asio::steady_timer deadline_;
  std::chrono::steady_clock::time_point started_;
  std::string path_;       // of the request being answered, for the access log
  uint64_t number_ = 0;    // of the request being answered
  uint64_t answered_ = 0;  // the last request answered
  bool answering_ = false;
  bool draining_ = false;
  bool refused_ = false;  // a request was refused unread: the connection ends after its answer
  std::array<char, 16384> discarded_{};
  size_t drained_ = 0;
};

}  // namespace

void HttpServer::Shared::accept() {
  acceptor.async_accept([self = shared_from_this()](const error_code& error, tcp::socket socket) {
    self->accepted(error, std::move(socket));
  });
}

// Runs for each finished accept. When the server is draining or the acceptor was closed it returns
// without accepting again, which ends the chain and lets the io_context run out of work.
void HttpServer::Shared::accepted(const error_code& error, tcp::socket socket) {
  {
    if (error == asio::error::operation_aborted || draining) return;
    if (!error) {
      // The set holds the connections alive now, this one not yet: with a bound of 512, the 513th
      // is closed.
      if (connections.size() >= limits.connections) {
        error_code ignored;
        socket.close(ignored);  // beyond the bound: closed at once
      } else {
        // The client may be gone already, and then its address has no value; the connection goes
        // on with an empty one.
        error_code unknown;
        const tcp::endpoint remote = socket.remote_endpoint(unknown);
        Peer peer{unknown ? std::string() : remote.address().to_string(), tls != nullptr};
        const std::shared_ptr<Shared> self = shared_from_this();
        if (tls != nullptr) {
          std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
              self, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls), std::move(peer))
              ->start();
        } else {
          std::make_shared<Connection<beast::tcp_stream>>(self, beast::tcp_stream(std::move(socket)), std::move(peer))
              ->start();
        }
      }
    }
  }
  // Each async_accept() takes a single connection, so the next one has to be asked for here.
  accept();
}

// Opens, sets up, binds and listens, stopping at the first failure. Nothing is accepted until
// start().
runtime::Result<std::unique_ptr<HttpServer>> HttpServer::open(asio::io_context& io, const ListenAddress& listen,
                                                              asio::ssl::context* tls, FormPool& pool,
                                                              RequestHandler& handler, ServerLimits limits) {
  auto shared = std::make_shared<Shared>(io, tls, pool, handler, limits);
  const tcp::endpoint endpoint(listen.address, listen.port);
  error_code error;
  // Captures error by reference, so the message is that of the call that has just failed.
  const auto failed = [&](const char* what) {
    return runtime::Status::error(runtime::Outcome::kUnreachable,
                                  std::string("No se pudo ") + what + " " + listen_text(listen.address, listen.port) +
                                      ": " + error.message());
  };
  shared->acceptor.open(endpoint.protocol(), error);
  if (error) return failed("abrir");
  // Has to come before bind() to count. On POSIX systems it lets a restarted service take its port
  // again while old connections are in TIME_WAIT.
  shared->acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (error) return failed("preparar");
  shared->acceptor.bind(endpoint, error);
  if (error) return failed("escuchar en");
  shared->acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) return failed("escuchar en");
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(shared)));
}

HttpServer::~HttpServer() {
  error_code ignored;
  // The pending accept completes with operation_aborted, and its handler releases its hold on
  // Shared. Open connections are not touched here.
  shared_->acceptor.close(ignored);
}

tcp::endpoint HttpServer::endpoint() const {
  error_code ignored;
  return shared_->acceptor.local_endpoint(ignored);
}

void HttpServer::start() { shared_->accept(); }

void HttpServer::drain() {
  // Set before the acceptor closes: an accept that had already succeeded may have its handler
  // queued, and accepted() then sees the flag and drops the socket.
  shared_->draining = true;
  error_code ignored;
  shared_->acceptor.close(ignored);
  // drain() may end a connection's last wait: the set changes under the loop otherwise.
  const std::vector<Drainable*> open(shared_->connections.begin(), shared_->connections.end());
  for (Drainable* connection : open) connection->drain();
}

}  // namespace serve
