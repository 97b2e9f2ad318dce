// Service: what `voska serve` answers, route by route, on the workers of the pool.
//
//   GET  /healthz                               "ok", or 503 when the database cannot be reached
//   GET  /entrar, POST /entrar (usuario, clave)  the sign-in; POST /salir (csrf) the sign-out
//   GET  /prestamos[?buscar=TEXTO]              the loans the account may see
//   GET  /prestamos/E/P                         a loan's page
//   GET  /prestamos/E/P/pagina/N.png, libranza.pdf, TRMB.xlsx, cuotas.csv
//   POST /prestamos/E/P/imprimir (csrf, cola, copias)
//   GET  /api/v1/prestamos[?empleado=E], /api/v1/prestamos/E/P/cuotas, .../libranza.pdf, .../TRMB.xlsx
//
// Every answer about a loan is given only to an account that may see it (accounts::may_see;
// printing: may_print) and is recorded in the audit log, its refusals too, before it is sent;
// an answer that cannot be recorded is not sent (500). Codes in a path or a field are checked
// as the command line checks --employee and --loan (request_text.h: 400). Pages answer a
// missing or ended session with a redirection to /entrar (GET) or 401; the API with 401.
// Thread-safe: each request runs on its worker's own run session.
#pragma once

#include <optional>
#include <string>

#include "serve/accounts/audit_log.h"
#include "serve/accounts/sessions.h"
#include "serve/accounts/sign_in_limiter.h"
#include "serve/accounts/users_file.h"
#include "serve/users_source.h"
#include "serve/http_server.h"
#include "serve/page_images.h"

namespace serve {

struct ServiceParts {
  UsersSource& users;  // the users file, read again when it changes
  accounts::SessionStore& sessions;
  accounts::SignInLimiter& limiter;
  accounts::AuditLog& audit;
};

class Service : public RequestHandler {
 public:
  explicit Service(ServiceParts parts) : parts_(parts) {}
  Response answer(const Request& request, const Peer& peer, WorkerDatabase& database) override;

 private:
  ServiceParts parts_;
  // The images of the loan pages just shown, for the image requests that follow (2 minutes).
  PageImages images_{std::chrono::minutes(2), 16};
};

}  // namespace serve
