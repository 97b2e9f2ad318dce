#include "serve/service_run.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/ssl/context.hpp>

#include "runtime/core/interruption.h"
#include "runtime/core/run_clock.h"
#include "runtime/files/deferred_flush.h"
#include "serve/accounts/audit_log.h"
#include "serve/accounts/sessions.h"
#include "serve/accounts/sign_in_limiter.h"
#include "serve/accounts/sodium_library.h"
#include "serve/accounts/users_file.h"
#include "serve/form_pool.h"
#include "serve/listen_address.h"
#include "serve/service.h"
#include "serve/worker_database.h"

namespace serve {
namespace {

namespace asio = boost::asio;

int refuse(const runtime::Status& status) {
  std::cerr << status.message() << "\n";
  return runtime::exit_code(status.outcome());
}

int usage(const std::string& message) {
  std::cerr << message << "\n";
  return runtime::exit_code(runtime::Outcome::kUsage);
}

// The TLS context of the certificate chain and key files (PEM): TLS 1.2 and later only.
runtime::Result<std::unique_ptr<asio::ssl::context>> tls_context(const std::string& cert, const std::string& key) {
  auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                       asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
  boost::system::error_code error;
  context->use_certificate_chain_file(cert, error);
  if (error) {
    return runtime::Status::error(runtime::Outcome::kNoDatabase,
                                  "No se pudo leer el certificado --tls-cert " + cert + ": " + error.message());
  }
  context->use_private_key_file(key, asio::ssl::context::pem, error);
  if (error) {
    return runtime::Status::error(runtime::Outcome::kNoDatabase,
                                  "No se pudo leer la clave --tls-key " + key + ": " + error.message());
  }
  return context;
}

}  // namespace

int run_service(const ServeSettings& settings) {
  if (const runtime::Status clock = runtime::check_source_date_epoch(); !clock) return usage(clock.message());
  runtime::Result<ListenAddress> listen = parse_listen_address(settings.listen);
  if (!listen) return usage(listen.message());
  if (settings.tls_cert.empty() != settings.tls_key.empty()) {
    return usage("--tls-cert y --tls-key van juntas: el certificado y su clave.");
  }
  const bool tls = !settings.tls_cert.empty();
  if (!tls && !listen->address.is_loopback()) {
    std::cerr << "Aviso: se sirve en " << settings.listen
              << " sin TLS: las claves, las sesiones y los datos de nómina viajan sin cifrar por la red. "
                 "Dé --tls-cert y --tls-key, o sirva detrás de un proxy con TLS (docs/serve.md).\n";
  }
  if (settings.workers < 0 || settings.queue < 0) return usage("--workers y --queue deben ser positivos.");
  const int workers =
      settings.workers > 0 ? settings.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Room for a request of every connection but a few: a burst of clients waits its turn, and
  // only more than the service can hold gets 503.
  const int queue = settings.queue > 0 ? settings.queue : kDefaultQueue;

  if (!accounts::sodium_ready()) {
    return refuse(runtime::Status::error("No se pudo iniciar libsodium: sin ella no se comprueban las claves."));
  }
  runtime::Result<accounts::UsersFile> users = accounts::UsersFile::load(settings.users);
  if (!users) return refuse(users.status());
  runtime::Result<std::unique_ptr<accounts::AuditLog>> audit = accounts::AuditLog::open(settings.audit);
  if (!audit) return refuse(audit.status());
  std::unique_ptr<asio::ssl::context> context;
  if (tls) {
    runtime::Result<std::unique_ptr<asio::ssl::context>> made = tls_context(settings.tls_cert, settings.tls_key);
    if (!made) return refuse(made.status());
    context = std::move(*made);
  }
  {
    // A database that cannot be opened now is told, and the service starts all the same: it
    // answers 503 until the database is there.
    appdata::RunSession probe;
    if (const runtime::Status opened = probe.open_database(settings.db); !opened) {
      std::cerr << "Aviso: " << opened.message() << " El servicio responde 503 mientras no la pueda abrir.\n";
    }
  }

  // A client gone in the middle of an answer is the connection's error, never the end of the service.
  ::signal(SIGPIPE, SIG_IGN);
  // From here on the first SIGTERM or SIGINT drains the service; a second ends it at once.
  runtime::drain_on_interruption();
  accounts::SessionStore sessions;
  accounts::SignInLimiter limiter;
  UsersSource users_source(std::move(*users), sessions);
  Service service(ServiceParts{users_source, sessions, limiter, **audit});
  asio::io_context io(1);
  // What the forms write is read back and removed within its request (the workers' scratch
  // folders): flushing each file and its folder to disk on the way would only make every
  // request wait for the disk, and nothing the service writes otherwise is a file replaced.
  const runtime::files::DeferredFlush nothing_kept;
  FormPool pool(settings.db, workers, static_cast<size_t>(queue));
  runtime::Result<std::unique_ptr<HttpServer>> server =
      HttpServer::open(io, *listen, context.get(), pool, service, settings.limits);
  if (!server) return refuse(server.status());
  const auto bound = (*server)->endpoint();
  std::cout << "Sirviendo en " << (tls ? "https" : "http") << "://" << listen_text(bound.address(), bound.port())
            << "/" << std::endl;
  (*server)->start();

  asio::posix::stream_descriptor drain(io, ::dup(runtime::drain_fd()));
  char byte = 0;
  drain.async_read_some(asio::buffer(&byte, 1), [&](const boost::system::error_code&, size_t) {
    std::cerr << "Señal recibida: el servicio termina las peticiones en curso y se cierra.\n";
    (*server)->drain();
  });
  if (runtime::drain_signal() != 0) (*server)->drain();  // a signal before the wait began
  io.run();
  // Every connection has ended; a worker may still finish a request whose time ran out.
  pool.finish();
  io.restart();
  io.poll();
  return 0;
}

}  // namespace serve
