/*
 * Answers one request of the loan service, from its target to the finished response.
 * `Service::answer` builds an `Exchange` for the request; it decodes the path, picks a handler,
 * and the handler identifies the caller, checks the codes and the caller's right, and only then
 * borrows the worker's database session. Everything about one loan goes through `loan`,
 * `loan_action` and `on_loan`, so the right is checked and the access recorded in one place. Pages
 * are reached with a session cookie, the API with a bearer token. The cache of page images is the
 * service's own and outlives the request.
 */
#include "serve/service.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

#include "app/host/json_text.h"
#include "app/host/loan_list.h"
#include "app/host/loan_listing.h"
#include "app/host/schedule_data.h"
#include "app/host/schedule_view.h"
#include "appdata/records.h"
#include "appdata/table.h"
#include "runtime/core/stop.h"
#include "runtime/printer/printer.h"
#include "serve/error_answer.h"
#include "serve/form_output.h"
#include "serve/html_text.h"
#include "serve/loan_pages.h"
#include "serve/request_text.h"
#include "serve/worker_database.h"

namespace serve {
namespace {

using accounts::Account;
namespace action = accounts::audit_action;
using Segments = std::vector<std::string>;

// Personal data: no cache keeps it, no other site frames or reads it.
void secure_headers(Response& response) {
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("X-Frame-Options", "DENY");
  response.set("Referrer-Policy", "no-referrer");
  // `default-src 'none'` also covers scripts, so none run on these pages; images and form targets
  // must come from this same service, and styles may only be inline.
  response.set("Content-Security-Policy",
               "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; form-action 'self'; "
               "frame-ancestors 'none'");
}

Response answer_with(http::status status, std::string_view type, std::string body) {
  // 11 is how Beast writes HTTP/1.1.
  Response response(status, 11);
  response.set(http::field::content_type, type);
  response.body() = std::move(body);
  secure_headers(response);
  return response;
}

Response html_answer(std::string page, http::status status = http::status::ok) {
  return answer_with(status, "text/html; charset=utf-8", std::move(page));
}

Response file_answer(std::string bytes, std::string_view type, std::string_view name) {
  Response response = answer_with(http::status::ok, type, std::move(bytes));
  // The name goes between the quotes as it is, so it must not hold a quote itself; the callers
  // here pass fixed names.
  response.set(http::field::content_disposition, "attachment; filename=\"" + std::string(name) + "\"");
  return response;
}

Response redirect(std::string_view location) {
  // A 303 makes the browser fetch the new address with GET even after a POST, so reloading the
  // page it lands on does not send the form again.
  Response response = answer_with(http::status::see_other, "text/plain; charset=utf-8", "");
  response.set(http::field::location, location);
  return response;
}

Response refusal(std::string_view target, http::status status, std::string_view message) {
  Response response = error_answer(target, status, message);
  // `error_answer` builds its own response without going through `answer_with`, so the headers are
  // set here.
  secure_headers(response);
  return response;
}

// The status a database's failure comes to: 503 for one that cannot be reached or is busy
// (the service will answer once it is back), 500 for anything else.
http::status database_status(runtime::Outcome outcome) {
  switch (outcome) {
    case runtime::Outcome::kUnreachable:
    case runtime::Outcome::kLocked:
    case runtime::Outcome::kNoDatabase:
    case runtime::Outcome::kLoginRefused: return http::status::service_unavailable;
    // This also takes in `kCompleted`: `print` relies on it to answer 500 for a run that completed
    // but reported failures.
    default: return http::status::internal_server_error;
  }
}

std::string lowered(std::string_view text) {
  std::string out(text);
  // The parameter is `unsigned char` because `tolower` is undefined for the negative values a
  // plain `char` can hold.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// What a request about one loan is: the loan, what is asked and how it is recorded.
struct LoanAsk {
  // Both codes have passed `code_problem` by the time `loan` hands the request on.
  std::string employee;
  std::string loan;
  std::string what;  // "", "pagina", "libranza.pdf", "TRMB.xlsx", "cuotas.csv", "imprimir", "cuotas"
  int page = 0;      // for "pagina"
};

// The state of one request on its worker.
class Exchange {
 public:
  // Keeps references to its arguments, so it must not outlive the call that made it.
  Exchange(ServiceParts& parts, PageImages& images, const Request& request, const Peer& peer, WorkerDatabase& database)
      : parts_(parts), images_(images), request_(request), peer_(peer), database_(database),
        target_(request.target()), api_(is_api_target(target_)) {}

  Response answer();

 private:
  Response route(const Segments& segments);
  Response health();
  Response sign_in();
  Response sign_out();
  Response loans();
  Response api_loans();
  Response loan(const Segments& rest, size_t at);
  Response loan_action(const LoanAsk& ask);
  // `outcome` is the text for the audit entry; it is changed on each way out that is not a plain
  // success, and by `print` also on success.
  Response on_loan(LentSession& lent, const LoanAsk& ask, std::string& outcome);
  Response print(LentSession& lent, const LoanAsk& ask, std::string& outcome);

  // The caller by their session cookie (pages) or API token (API); false when none is valid.
  bool identify();
  Response unidentified();
  Response refuse(http::status status, std::string_view message) { return refusal(target_, status, message); }
  // Records an access; false when it could not be recorded (the answer is then a 500).
  bool record(const char* what, const std::string& employee, const std::string& loan, int status,
              const std::string& outcome);
  // Call it only after `identify` has returned true, as the account is read unchecked. An API
  // caller has no session and gets an empty CSRF token.
  SignedIn signed_in() const { return SignedIn{*account_, session_ ? session_->csrf_token : empty_}; }
  std::optional<std::map<std::string, std::string>> body_fields() const {
    return form_fields(request_.body());
  }

  ServiceParts& parts_;
  PageImages& images_;
  const Request& request_;
  const Peer& peer_;
  WorkerDatabase& database_;
  // Must stay declared before `api_`: members are initialized in the order of declaration, and
  // `api_` is worked out from this copy.
  const std::string target_;
  const bool api_;
  // Empty until `identify` or `sign_in` finds the caller; `record` leaves the name and role blank
  // while it is.
  std::optional<Account> account_;
  // Set for pages alone; a request with an API token leaves it empty.
  std::optional<accounts::Session> session_;
  // The token as the cookie gave it, kept so that `sign_out` can remove the session by it.
  std::string session_token_;
  const std::string empty_;
};

Response Exchange::answer() {
  // Routing compares decoded segments, so "/%70restamos" reaches the same handler as "/prestamos".
  const std::optional<Segments> segments = path_segments(target_);
  if (!segments) return refuse(http::status::bad_request, "La dirección pedida no se entiende.");
  return route(*segments);
}

Response Exchange::route(const Segments& s) {
  const http::verb method = request_.method();
  // HEAD is handled as GET all the way down; `Service::answer` drops the body at the end.
  const bool get = method == http::verb::get || method == http::verb::head;
  // Takes the handler as a callable, so that with a wrong method nothing of it runs, not even the
  // sign-in check.
  const auto only = [&](bool allowed, auto&& answer) -> Response {
    if (!allowed) return refuse(http::status::method_not_allowed, "Método no permitido en esta dirección.");
    return answer();
  };
  // This test must come before the ones below that read `s[0]`.
  if (s.empty()) return only(get, [] { return redirect("/prestamos"); });
  if (s.size() == 1 && s[0] == "healthz") return only(get, [this] { return health(); });
  if (s.size() == 1 && s[0] == "entrar") {
    if (get) return html_answer(sign_in_page("", ""));
    return only(method == http::verb::post, [this] { return sign_in(); });
  }
  if (s.size() == 1 && s[0] == "salir") return only(method == http::verb::post, [this] { return sign_out(); });
  if (s[0] == "prestamos") {
    if (s.size() == 1) return only(get, [this] { return loans(); });
    // The number is the index of the employee code: in "/prestamos/1001/P-1" it is `s[1]`, and
    // after "api", "v1" and "prestamos" it is `s[3]`.
    return loan(s, 1);
  }
  if (s.size() >= 3 && s[0] == "api" && s[1] == "v1" && s[2] == "prestamos") {
    if (s.size() == 3) return only(get, [this] { return api_loans(); });
    return loan(s, 3);
  }
  return refuse(http::status::not_found, "No existe la dirección pedida.");
}

Response Exchange::health() {
  // Answers without identifying the caller, unlike the handlers that read loans.
  LentSession lent(database_);
  if (!lent.opened()) {
    return answer_with(http::status::service_unavailable, "text/plain; charset=utf-8",
                       "sin base de datos: " + lent.opened().message() + "\n");
  }
  // A session that reports itself opened is not enough for "ok": a small query has to come back
  // through it as well.
  const runtime::Result<std::unique_ptr<runtime::sql::Cursor>> probe = lent.session().connection()->query("SELECT 1");
  if (!probe) {
    lent.mark_broken();
    return answer_with(http::status::service_unavailable, "text/plain; charset=utf-8",
                       "sin base de datos: " + probe.message() + "\n");
  }
  return answer_with(http::status::ok, "text/plain; charset=utf-8", "ok\n");
}

bool Exchange::identify() {
  const auto now = accounts::Clock::now();
  // First the accounts as the file holds them now: reading a changed file ends the sessions
  // of the accounts it removed or changed, before this request's session is looked up.
  const std::shared_ptr<const accounts::UsersFile> users = parts_.users.current();
  // The two ways in do not mix: an API target ignores the session cookie, and a page ignores the
  // Authorization header.
  if (api_) {
    const std::string_view authorization = request_[http::field::authorization];
    constexpr std::string_view kBearer = "Bearer ";
    // The prefix is compared exactly, case and blank included. A missing header reads as empty
    // text and fails here.
    if (authorization.substr(0, kBearer.size()) != kBearer) return false;
    account_ = users->find_by_api_token(authorization.substr(kBearer.size()));
    return account_.has_value();
  }
  const std::optional<std::string_view> token = accounts::session_token_from_cookies(request_[http::field::cookie]);
  if (!token) return false;
  session_ = parts_.sessions.find(*token, now);
  if (!session_) return false;
  // The session holds just the account's name, so the role and employee code come from the users
  // file on each request and a change there takes effect without a new sign-in.
  account_ = users->find(session_->account);
  if (!account_) {  // removed from the users file since it signed in
    parts_.sessions.remove(*token);
    session_.reset();
    return false;
  }
  session_token_ = std::string(*token);
  return true;
}

Response Exchange::unidentified() {
  // Only a read is sent on to the sign-in page. Redirecting a POST would lose its form without a
  // word, so it gets a 401 with an explanation.
  if (!api_ && (request_.method() == http::verb::get || request_.method() == http::verb::head)) {
    return redirect("/entrar");
  }
  Response response = refuse(http::status::unauthorized,
                             api_ ? "Falta un token válido (Authorization: Bearer TOKEN)."
                                  : "La sesión no existe o terminó: entre de nuevo.");
  // HTTP asks a 401 to name the scheme expected; pages use a cookie, which has no such scheme.
  if (api_) response.set(http::field::www_authenticate, "Bearer");
  return response;
}

bool Exchange::record(const char* what, const std::string& employee, const std::string& loan, int status,
                      const std::string& outcome) {
  accounts::AuditEntry entry;
  entry.time = std::chrono::system_clock::now();
  // A failed sign-in has no account, so `sign_in` puts the name that was typed in the outcome text
  // instead.
  if (account_) {
    entry.account = account_->name;
    entry.role = std::string(accounts::role_name(account_->role));
  }
  entry.address = peer_.address;
  entry.action = what;
  entry.employee = employee;
  entry.loan = loan;
  entry.status = status;
  entry.outcome = outcome;
  // The failure is written to the error output here, and the caller decides what to answer: most
  // of them replace their response with a 500.
  if (const runtime::Status kept = parts_.audit.append(entry); !kept) {
    std::cerr << "No se pudo anotar en el registro de auditoría: " << kept.message() << "\n";
    return false;
  }
  return true;
}

Response Exchange::sign_in() {
  const std::optional<std::map<std::string, std::string>> fields = body_fields();
  if (!fields) return refuse(http::status::bad_request, "El formulario no se entiende.");
  // A field that is absent and one sent empty both come out as empty text.
  const auto field = [&](const char* name) {
    const auto found = fields->find(name);
    return found == fields->end() ? std::string() : found->second;
  };
  const std::string user = field("usuario");
  const std::string password = field("clave");
  const auto now = accounts::Clock::now();
  // Asked before the password is looked at, so while the lock lasts even the right password is
  // answered with 429.
  const std::chrono::seconds locked = parts_.limiter.locked_for(user, peer_.address, now);
  if (locked.count() > 0) {
    if (!record(action::kSignIn, "", "", 429, "bloqueado " + user)) {
      return refuse(http::status::internal_server_error, "No se pudo anotar la petición en el registro de auditoría.");
    }
    Response response = html_answer(sign_in_page("Demasiados intentos fallidos: espere unos minutos.", user),
                                    http::status::too_many_requests);
    // The seconds left, so a client can tell when trying again makes sense.
    response.set(http::field::retry_after, std::to_string(locked.count()));
    return response;
  }
  account_ = parts_.users.current()->verify_password(user, password);
  if (!account_) {
    // Counted before it is recorded, so the attempt weighs on the limit even if the audit entry
    // cannot be written.
    parts_.limiter.failed(user, peer_.address, now);
    if (!record(action::kSignIn, "", "", 401, "clave equivocada " + user)) {
      return refuse(http::status::internal_server_error, "No se pudo anotar la petición en el registro de auditoría.");
    }
    // The answer is the same whatever made `verify_password` return nothing, so it does not tell
    // whether the user exists.
    return html_answer(sign_in_page("Usuario o clave equivocados.", user), http::status::unauthorized);
  }
  parts_.limiter.succeeded(user, now);
  const accounts::NewSession opened = parts_.sessions.create(account_->name, now);
  // Recorded with the status of the redirect that follows. If that fails, the session just made is
  // taken back and its token never leaves the server.
  if (!record(action::kSignIn, "", "", 303, "ok")) {
    parts_.sessions.remove(opened.token);
    return refuse(http::status::internal_server_error, "No se pudo anotar la petición en el registro de auditoría.");
  }
  Response response = redirect("/prestamos");
  response.set(http::field::set_cookie, accounts::session_cookie(opened.token, peer_.tls));
  return response;
}

Response Exchange::sign_out() {
  if (!identify()) return unidentified();
  const std::optional<std::map<std::string, std::string>> fields = body_fields();
  // Without fields this is an empty iterator that must not be compared; the test of `fields` below
  // comes first and stops that.
  const auto csrf = fields ? fields->find("csrf") : std::map<std::string, std::string>::const_iterator();
  if (!fields || csrf == fields->end() || !accounts::csrf_ok(*session_, csrf->second)) {
    return refuse(http::status::forbidden, "El formulario no trae la marca de la sesión (CSRF): vuelva a la página.");
  }
  // Reached only with the session's own CSRF token, so another site cannot sign the user out. From
  // here the sign-out stands: a failed audit entry is ignored, because the session is already
  // gone.
  parts_.sessions.remove(session_token_);
  (void)record(action::kSignOut, "", "", 303, "ok");
  Response response = redirect("/entrar");
  response.set(http::field::set_cookie, accounts::clearing_cookie(peer_.tls));
  return response;
}

Response Exchange::loans() {
  if (!identify()) return unidentified();
  const std::optional<std::map<std::string, std::string>> query = query_fields(target_);
  if (!query) return refuse(http::status::bad_request, "La búsqueda no se entiende.");
  const auto found = query->find("buscar");
  const std::string search = found == query->end() ? std::string() : found->second;
  LentSession lent(database_);
  if (!lent.opened()) {
    return refuse(database_status(lent.opened().outcome()),
                  "No se puede consultar la base de datos: " + lent.opened().message());
  }
  try {
    // The `nomina` role lists without an employee code; the others get the loans of the code in
    // their own account, and for them the search does not filter.
    const bool staff = account_->role == accounts::Role::nomina;
    std::vector<app::host::LoanLine> lines = app::host::read_loans(
        lent.session(), app::host::list_loans(lent.session(), staff ? std::string_view() : account_->employee));
    if (staff && !search.empty()) {
      const std::string wanted = lowered(search);
      // Keeps a line when the text is found anywhere in the code or the name: "PER" keeps
      // "Lopera", as both are lowered first.
      std::erase_if(lines, [&](const app::host::LoanLine& line) {
        return lowered(line.header.employee).find(wanted) == std::string::npos &&
               lowered(line.header.name).find(wanted) == std::string::npos;
      });
    }
    return html_answer(loans_page(signed_in(), search, lines));
  } catch (const runtime::Stopped& halted) {
    // Marked before `lent` goes out of scope at the end of the handler, while the failure can
    // still be told to it.
    lent.mark_broken();
    return refuse(database_status(halted.outcome()), std::string("No se pudo leer la base de datos: ") + halted.what());
  }
}

Response Exchange::api_loans() {
  if (!identify()) return unidentified();
  const std::optional<std::map<std::string, std::string>> query = query_fields(target_);
  if (!query) return refuse(http::status::bad_request, "La consulta no se entiende.");
  const auto given = query->find("empleado");
  std::string employee = given == query->end() ? std::string() : given->second;
  // A query without "empleado" is allowed, but "empleado=" is refused: the code was given, and it
  // is blank.
  if (given != query->end()) {
    if (const auto problem = code_problem(employee)) {
      return refuse(http::status::bad_request, "El código del empleado " + *problem + ".");
    }
  }
  if (account_->role == accounts::Role::empleado) {
    // An employee who names no one asks for their own loans; one who names a code must pass
    // `may_see` with it.
    if (employee.empty()) employee = account_->employee;
    if (!accounts::may_see(*account_, employee)) {
      if (!record(action::kRefused, employee, "", 403, "prohibido")) {
        return refuse(http::status::internal_server_error, "No se pudo anotar la petición en el registro de auditoría.");
      }
      return refuse(http::status::forbidden, "Esta cuenta no puede ver los préstamos de ese empleado.");
    }
  }
  LentSession lent(database_);
  if (!lent.opened()) {
    return refuse(database_status(lent.opened().outcome()),
                  "No se puede consultar la base de datos: " + lent.opened().message());
  }
  try {
    const std::vector<app::host::LoanLine> lines =
        app::host::read_loans(lent.session(), app::host::list_loans(lent.session(), employee));
    // Nothing found is a 404 only for a code that was asked for; a list without a code is answered
    // even when empty.
    if (lines.empty() && !employee.empty()) {
      return refuse(http::status::not_found, "El empleado " + employee + " no tiene préstamos.");
    }
    // Recorded after the reading and before the answer, so a list that cannot be recorded is not
    // handed out.
    if (!record(action::kView, employee, "", 200, "lista")) {
      return refuse(http::status::internal_server_error, "No se pudo anotar la petición en el registro de auditoría.");
    }
    return answer_with(http::status::ok, "application/json; charset=utf-8",
                       app::host::json_text(app::host::loans_document(lines)));
  } catch (const runtime::Stopped& halted) {
    lent.mark_broken();
    return refuse(database_status(halted.outcome()), std::string("No se pudo leer la base de datos: ") + halted.what());
  }
}

// "/prestamos/E/P[/...]" (at = 1) or "/api/v1/prestamos/E/P/..." (at = 3).
Response Exchange::loan(const Segments& s, size_t at) {
  if (!identify()) return unidentified();
  // Must come before `s[at + 1]` is read, and it also keeps `rest` below from wrapping round under
  // zero.
  if (s.size() < at + 2) return refuse(http::status::not_found, "No existe la dirección pedida.");
  LoanAsk ask{s[at], s[at + 1], "", 0};
  // Both codes are checked before they are used as a key, in a message or in an audit entry.
  if (const auto problem = code_problem(ask.employee)) {
    return refuse(http::status::bad_request, "El código del empleado " + *problem + ".");
  }
  if (const auto problem = code_problem(ask.loan)) {
    return refuse(http::status::bad_request, "El número del préstamo " + *problem + ".");
  }
  // The segments after the loan number: in "/prestamos/1001/P-1/pagina/2.png" there are 5 segments
  // and `at` is 1, so `rest` is 2 and `last` is "2.png".
  const size_t rest = s.size() - at - 2;
  const std::string& last = s.back();
  const http::verb method = request_.method();
  const bool get = method == http::verb::get || method == http::verb::head;
  bool allowed = get;
  if (api_) {
    // The API offers just these three; the CSV, the page images and printing belong to the pages.
    if (rest != 1 || (last != "cuotas" && last != "libranza.pdf" && last != "TRMB.xlsx")) {
      return refuse(http::status::not_found, "No existe la dirección pedida.");
    }
    ask.what = last;
  } else if (rest == 0) {
    ask.what = "";
  } else if (rest == 1 && (last == "libranza.pdf" || last == "TRMB.xlsx" || last == "cuotas.csv")) {
    ask.what = last;
  } else if (rest == 1 && last == "imprimir") {
    ask.what = last;
    // Printing has an effect outside the service, so GET is not accepted for it.
    allowed = method == http::verb::post;
  } else if (rest == 2 && s[at + 2] == "pagina" && last.size() > 4 && last.ends_with(".png")) {
    const std::string number = last.substr(0, last.size() - 4);
    // Four digits at most keep `stoi` in range, and the size test above leaves at least one.
    // "0.png" passes here and is refused in `on_loan`, where the number of pages is known.
    if (number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos) {
      return refuse(http::status::not_found, "No existe esa página.");
    }
    ask.what = "pagina";
    ask.page = std::stoi(number);
  } else {
    return refuse(http::status::not_found, "No existe la dirección pedida.");
  }
  // Comes after the address is recognized, so an unknown one gives 404 and a known one with the
  // wrong method gives 405.
  if (!allowed) return refuse(http::status::method_not_allowed, "Método no permitido en esta dirección.");
  return loan_action(ask);
}

const char* audit_action_of(const LoanAsk& ask) {
  if (ask.what == "libranza.pdf") return action::kDownloadPdf;
  if (ask.what == "TRMB.xlsx") return action::kDownloadXlsx;
  if (ask.what == "cuotas.csv") return action::kDownloadCsv;
  if (ask.what == "pagina") return action::kDownloadPage;
  if (ask.what == "imprimir") return action::kPrint;
  // Both the loan's own page and the API's "cuotas" are recorded as a view.
  return action::kView;
}

Response Exchange::loan_action(const LoanAsk& ask) {
  const char* what = audit_action_of(ask);
  // Checked before the database is touched, so the answer is the same whether or not the other
  // employee's loan exists.
  if (!accounts::may_see(*account_, ask.employee)) {
    if (!record(action::kRefused, ask.employee, ask.loan, 403, std::string("prohibido: ") + what)) {
      return refuse(http::status::internal_server_error, "No se pudo anotar la petición en el registro de auditoría.");
    }
    return refuse(http::status::forbidden, "Esta cuenta no puede ver los préstamos de ese empleado.");
  }
  std::string outcome = "ok";
  // Run as a lambda so that each return inside it, failures included, comes out at the one
  // `record` below; the database session is given up before the entry is written.
  Response response = [&] {
    LentSession lent(database_);
    if (!lent.opened()) {
      outcome = "sin base de datos";
      return refuse(database_status(lent.opened().outcome()),
                    "No se puede consultar la base de datos: " + lent.opened().message());
    }
    try {
      return on_loan(lent, ask, outcome);
    } catch (const runtime::Stopped& halted) {
      lent.mark_broken();
      outcome = "falló la base de datos";
      return refuse(database_status(halted.outcome()), std::string("No se pudo leer la base de datos: ") + halted.what());
    }
  }();
  // The status recorded is that of the response just built. If the entry cannot be written, that
  // response is thrown away and a 500 goes out, so a document is not delivered without its record.
  if (!record(what, ask.employee, ask.loan, static_cast<int>(response.result_int()), outcome)) {
    return refuse(http::status::internal_server_error, "No se pudo anotar la petición en el registro de auditoría.");
  }
  return response;
}

Response Exchange::on_loan(LentSession& lent, const LoanAsk& ask, std::string& outcome) {
  appdata::RunSession& session = lent.session();
  appdata::LoanMaster& MSP = session.MSP;
  // The loan asked for, read into MSP (again before the form: building the schedule reads MSP's
  // neighbours, and the form reads the loan from MSP itself).
  const auto read_loan = [&] {
    // Cleared first so that nothing of an earlier record is left beside the two key fields set for
    // the lookup.
    MSP.clear();
    MSP.EMPLEADO = ask.employee;
    MSP.N_PRESTAMO = ask.loan;
    return appdata::get(MSP, MSP.MSPLLAVE);
  };
  const auto no_such_loan = [&] {
    outcome = "no existe";
    return refuse(http::status::not_found, "No existe el préstamo " + ask.loan + " del empleado " + ask.employee + ".");
  };
  if (!read_loan()) return no_such_loan();
  // Goes straight on without a second read, since MSP still holds the loan just found.
  if (ask.what == "imprimir") return print(lent, ask, outcome);

  // True for the loan's page as well, which shows the schedule and goes on below to make the form;
  // the other two return inside the block.
  const bool schedule_only = ask.what == "cuotas" || ask.what == "cuotas.csv" || ask.what.empty();
  std::optional<app::host::ScheduleView> view;
  if (schedule_only) {
    std::string missing;
    // When something the schedule needs is not there, no view comes back and `missing` carries the
    // text for the answer.
    view = app::host::build_schedule_view(session, "", missing);
    if (!view) {
      outcome = "faltan datos";
      return refuse(http::status::unprocessable_entity, missing);
    }
    if (ask.what == "cuotas") {
      return answer_with(http::status::ok, "application/json; charset=utf-8",
                         app::host::json_text(app::host::schedule_document(*view)));
    }
    if (ask.what == "cuotas.csv") {
      return file_answer(app::host::schedule_csv(*view), "text/csv; charset=utf-8", "cuotas.csv");
    }
  }

  // Taken before the form runs, so the time the run takes counts towards the age of the images it
  // leaves in the cache.
  const auto now = PageImages::Clock::now();
  PageImages::Pages pages;
  // Only an image request looks in the cache. Opening the loan's page makes the form again and
  // replaces what was kept, and the image requests that follow use that run.
  if (ask.what == "pagina") pages = images_.find(ask.employee, ask.loan, now);
  if (!pages && (ask.what.empty() || ask.what == "pagina" || ask.what == "libranza.pdf" || ask.what == "TRMB.xlsx")) {
    FormRequest form;
    form.user = account_->name;
    form.output = (ask.what.empty() || ask.what == "pagina") ? FormOutput::kPageImages : FormOutput::kDocument;
    // Needed after the schedule was built, and the loan may also have gone in the meantime, so the
    // result is checked again.
    if (!read_loan()) return no_such_loan();
    runtime::Result<MadeForm> made = make_form(lent, form);
    // There are two ways to fail: no result at all, answered with 500, or a run that ended in
    // something other than `kCompleted`, whose outcome chooses the status.
    if (!made) {
      outcome = "falló";
      return refuse(http::status::internal_server_error, made.message());
    }
    if (made->outcome.outcome != runtime::Outcome::kCompleted) {
      outcome = "falló el formato";
      std::string message = made->outcome.message;
      // Joined with blanks and none at the start: an empty message with failures "x" and "y" gives
      // "x y".
      for (const std::string& failure : made->outcome.failures) message += (message.empty() ? "" : " ") + failure;
      if (message.empty()) message = "El formato no se pudo hacer.";
      return refuse(database_status(made->outcome.outcome), message);
    }
    if (ask.what == "libranza.pdf") return file_answer(std::move(made->pdf), "application/pdf", "libranza.pdf");
    if (ask.what == "TRMB.xlsx") {
      return file_answer(std::move(made->xlsx), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                         "TRMB.xlsx");
    }
    // The cache gets a copy and this request keeps the original, so the answer does not depend on
    // the entry still being there: the cache may hold none, or another request may push it out.
    images_.put(ask.employee, ask.loan, made->pages, now);
    pages = std::make_shared<const std::vector<std::string>>(std::move(made->pages));
  }
  if (ask.what == "pagina") {
    // Pages count from 1 in the address and from 0 in the vector: of 2 pages, 1 and 2 are served,
    // 0 and 3 are refused. The lower bound is tested before the cast to an unsigned type.
    if (ask.page < 1 || static_cast<size_t>(ask.page) > pages->size()) {
      outcome = "no existe la página";
      return refuse(http::status::not_found, "El formato no tiene esa página.");
    }
    return answer_with(http::status::ok, "image/png", (*pages)[static_cast<size_t>(ask.page) - 1]);
  }
  // The loan's page.
  std::vector<std::string> queues;
  // A failure to list the queues leaves the list empty and the page is still shown.
  if (accounts::may_print(*account_)) {
    if (runtime::Result<std::vector<std::string>> listed = runtime::printer::queues(); listed) queues = *listed;
  }
  // Only a request for the loan's page gets this far, and for it `view` was filled above.
  return html_answer(loan_page(signed_in(), *view, pages->size(), queues));
}

Response Exchange::print(LentSession& lent, const LoanAsk& ask, std::string& outcome) {
  const std::optional<std::map<std::string, std::string>> fields = body_fields();
  // Tells an absent field from an empty one: without "copias" one copy is printed, while "copias="
  // is refused below.
  const auto field = [&](const char* name) -> std::optional<std::string> {
    if (!fields) return std::nullopt;
    const auto found = fields->find(name);
    if (found == fields->end()) return std::nullopt;
    return found->second;
  };
  const std::optional<std::string> csrf = field("csrf");
  // The session is tested first because `csrf_ok` needs one.
  if (!session_ || !csrf || !accounts::csrf_ok(*session_, *csrf)) {
    outcome = "sin CSRF";
    return refuse(http::status::forbidden, "El formulario no trae la marca de la sesión (CSRF): vuelva a la página.");
  }
  if (!accounts::may_print(*account_)) {
    outcome = "prohibido";
    return refuse(http::status::forbidden, "Esta cuenta no puede imprimir.");
  }
  const std::string queue = field("cola").value_or("");
  const std::string copies_text = field("copias").value_or("1");
  // The length and digit tests stand before `stoi`, which would throw on empty or non-numeric
  // text. Three digits allow up to 999; "007" is 7 and "0" is refused.
  if (copies_text.empty() || copies_text.size() > 3 || copies_text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(copies_text) < 1) {
    outcome = "copias equivocadas";
    return refuse(http::status::bad_request, "Las copias deben ser un número de 1 a 999.");
  }
  const runtime::Result<std::vector<std::string>> queues = runtime::printer::queues();
  if (!queues) {
    outcome = "sin CUPS";
    return refuse(http::status::service_unavailable, queues.message());
  }
  // The name must match a listed queue exactly, so text from the form goes no further unless it is
  // a queue the server has; a missing field, being empty, is looked up the same way.
  if (std::find(queues->begin(), queues->end(), queue) == queues->end()) {
    outcome = "cola desconocida";
    return refuse(http::status::bad_request, "No existe la cola de impresión «" + queue + "» en el servidor.");
  }
  FormRequest form;
  form.output = FormOutput::kPrint;
  form.user = account_->name;
  form.queue = queue;
  form.copies = std::stoi(copies_text);
  // The form reads the loan from MSP, which `on_loan` filled just before calling this.
  runtime::Result<MadeForm> made = make_form(lent, form);
  if (!made) {
    outcome = "falló";
    return refuse(http::status::internal_server_error, made.message());
  }
  const appdata::RunOutcome& run = made->outcome;
  // Completing is not enough: a run that completed but lists failures counts as not printed.
  const bool printed = run.outcome == runtime::Outcome::kCompleted && run.failures.empty();
  // Of what the run wrote, the print job: the spreadsheet it also wrote stays in the request's
  // folder on the server, which goes with the request (a download gives the spreadsheet).
  std::vector<std::string> lines;
  // After a success just the lines about the print job are shown; after a failure, all the
  // failures.
  for (const std::string& line : printed ? run.written : run.failures) {
    if (!printed || line.starts_with("Impresión: ")) lines.push_back(line);
  }
  if (!run.message.empty()) lines.insert(lines.begin(), run.message);
  outcome = printed ? "impreso en " + queue : "no se imprimió";
  // When the run completed but had failures, `database_status` gives 500.
  return html_answer(print_outcome_page(signed_in(), ask.employee, ask.loan, printed, lines),
                     printed ? http::status::ok : database_status(run.outcome));
}

}  // namespace

Response Service::answer(const Request& request, const Peer& peer, WorkerDatabase& database) {
  // A new one for each request, so no caller's account or session carries over to the next; the
  // image cache is what requests share.
  Exchange exchange(parts_, images_, request, peer, database);
  Response response = exchange.answer();
  // Cleared at the end, so a HEAD has gone through the same checks, work and audit entry as the
  // GET and keeps its status and the headers set on the way.
  if (request.method() == http::verb::head) response.body().clear();
  return response;
}

}  // namespace serve
