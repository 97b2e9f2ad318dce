// A small HTTP client on Boost.Beast for the tests of `voska serve`: a real client on a real
// connection to the service on loopback, keeping its cookies like a browser. Each call opens a
// connection of its own unless a Connection is kept for several. Reads give up after 120 s,
// so a service that hangs fails its test instead of holding it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace voska_testing {

struct HttpAnswer {
  int status = 0;  // 0: no answer (the connection closed or failed; `error` says how)
  std::map<std::string, std::string> headers;  // names in lower case; a repeated one keeps the last
  std::string body;
  std::string error;
  std::string header(const std::string& name) const;
};

class HttpClient {
 public:
  // The service at "http://127.0.0.1:PORT/" or "https://..." (as it tells on stdout). Over
  // HTTPS the server's certificate must be signed by `tls_ca` (a PEM file), as a browser
  // checks it against its authorities.
  explicit HttpClient(const std::string& base_url, std::string tls_ca = "");

  HttpAnswer get(const std::string& target, const std::map<std::string, std::string>& headers = {});
  // A form's fields, encoded as a browser encodes them.
  HttpAnswer post_form(const std::string& target, const std::map<std::string, std::string>& fields);
  // `headers` may give Content-Length (a body announced but not sent); else it is the body's.
  HttpAnswer request(const std::string& method, const std::string& target, const std::string& body,
                     const std::map<std::string, std::string>& headers);
  // Sends `bytes` as they are (a request written by hand, a huge header, a body that never ends)
  // and reads the answer that comes.
  HttpAnswer raw(const std::string& bytes);

  // Signs in with the form; true when the service set the session cookie.
  bool sign_in(const std::string& user, const std::string& password);
  // The CSRF token of the page `target` (its first hidden field "csrf"), or "".
  std::string csrf_of(const std::string& target);

  // The cookies kept ("voska_sesion" → token), sent back with every request.
  std::map<std::string, std::string> cookies;

  const std::string& host() const { return host_; }
  uint16_t port() const { return port_; }

 private:
  HttpAnswer read_answer(const std::string& bytes, auto& stream);

  std::string host_;
  uint16_t port_ = 0;
  bool tls_ = false;
  std::string tls_ca_;
};

// "a b&c" as a URL's component ("a%20b%26c").
std::string url_encoded(const std::string& text);

}  // namespace voska_testing
