// Running `voska serve`: the checks before it starts, the listener, the pool and the way it
// ends (SIGTERM or SIGINT: it stops taking requests, finishes those in flight and ends with 0;
// a second signal ends it at once).
#pragma once

#include <optional>
#include <string>

#include "serve/http_server.h"

namespace serve {

// The requests that may wait for a worker unless --queue says otherwise.
inline constexpr int kDefaultQueue = 256;

struct ServeSettings {
  std::string db;
  std::string listen = "127.0.0.1:8080";
  std::string tls_cert;  // both or neither
  std::string tls_key;
  int workers = 0;       // 0: one per processor
  int queue = 0;         // requests waiting for a worker; 0: kDefaultQueue
  std::string users;
  std::string audit;
  ServerLimits limits;  // --request-time sets limits.request_time
};

// Serves until a signal ends the service; returns the exit code (0 after a signal; 64 for a
// setting that cannot be, 66 for a users file or certificate that is missing, 69 when the
// address cannot be listened on; what the users file or audit log come to otherwise). Tells on
// stdout "Sirviendo en http://HOST:PORT/" once it listens, and on stderr what goes wrong.
int run_service(const ServeSettings& settings);

}  // namespace serve
