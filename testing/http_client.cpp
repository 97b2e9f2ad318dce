/*
 * Builds HTTP/1.1 requests as text and parses the answers with Beast, over plain TCP or TLS. The
 * get, post_form and request calls end in raw, which opens a connection for that one exchange, and
 * read_answer turns the reply into an HttpAnswer. Cookies are the state shared between calls:
 * read_answer stores them and request sends them, so the order of calls matters. Connection and
 * handshake failures come back as status 0 with `error` set, not as exceptions.
 */
#include "testing/http_client.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cctype>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/dynamic_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace voska_testing {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

std::string lower(std::string text) {
  // Taken as unsigned char because tolower is undefined for the negative values a plain char can
  // hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// An absent header and an empty one both give "".
std::string HttpAnswer::header(const std::string& name) const {
  const auto found = headers.find(lower(name));
  return found == headers.end() ? std::string() : found->second;
}

std::string url_encoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Works byte by byte, so a UTF-8 "ñ" becomes "%C3%B1". A space becomes "%20", never "+", in form
  // bodies too.
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    }
  }
  return out;
}

HttpClient::HttpClient(const std::string& base_url, std::string tls_ca) : tls_(base_url.rfind("https://", 0) == 0), tls_ca_(std::move(tls_ca)) {
  // "http://HOST:PORT/"
  std::string rest = base_url.substr(base_url.find("://") + 3);
  rest = rest.substr(0, rest.find('/'));
  const size_t colon = rest.rfind(':');
  host_ = rest.substr(0, colon);
  port_ = static_cast<uint16_t>(std::stoi(rest.substr(colon + 1)));
}

// A template over the stream, so the plain socket and the TLS stream share the same code.
HttpAnswer HttpClient::read_answer(const std::string& bytes, auto& stream) {
  HttpAnswer answer;
  boost::system::error_code sent;
  asio::write(stream, asio::buffer(bytes), sent);  // the service may refuse before it has all
  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Raises Beast's much smaller default limit for responses, so that large downloads can be read.
  parser.body_limit(size_t{256} * 1024 * 1024);
  boost::system::error_code read;
  http::read(stream, buffer, parser, read);
  // Only a failure before the headers are complete counts as no answer. After that, the status,
  // the headers and the body received so far are returned without an error.
  if (read && !parser.is_header_done()) {
    answer.error = read.message() + (sent ? " (al enviar: " + sent.message() + ")" : "");
    return answer;
  }
  const auto& response = parser.get();
  answer.status = static_cast<int>(response.result_int());
  for (const auto& field : response) {
    const std::string name = lower(std::string(field.name_string()));
    const std::string value(field.value());
    answer.headers[name] = value;
    // Handled inside the loop because `headers` keeps just the last of several Set-Cookie fields,
    // while `cookies` must take them all.
    if (name == "set-cookie") {
      // Drops the attributes: "a=1; Path=/" is kept as a = 1, and its path or expiry has no
      // effect.
      const std::string pair = value.substr(0, value.find(';'));
      // Splits at the first '=', so a value may itself contain one.
      const size_t equals = pair.find('=');
      if (equals != std::string::npos) {
        const std::string cookie_value = pair.substr(equals + 1);
        // An empty value is how a cookie is removed here, as a sign-out might do.
        if (cookie_value.empty()) {
          cookies.erase(pair.substr(0, equals));
        } else {
          cookies[pair.substr(0, equals)] = cookie_value;
        }
      }
    }
  }
  answer.body = response.body();
  return answer;
}

// Adds nothing to `bytes`, not even the stored cookies, but cookies in the answer are still kept.
HttpAnswer HttpClient::raw(const std::string& bytes) {
  try {
    asio::io_context io;
    tcp::socket socket(io);
    // Accepts a numeric IP address only. A host name throws, which the handler below turns into
    // `error`.
    socket.connect(tcp::endpoint(asio::ip::make_address(host_), port_));
    timeval limit{120, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (!tls_) return read_answer(bytes, socket);
    asio::ssl::context context(asio::ssl::context::tls_client);
    context.load_verify_file(tls_ca_);
    // The stream refers to the socket without owning it, so the socket must be declared first and
    // outlive it.
    asio::ssl::stream<tcp::socket&> stream(socket, context);
    // The checks must be in place before the handshake. The certificate has to chain to the given
    // CA and also name `host_`.
    stream.set_verify_mode(asio::ssl::verify_peer);
    stream.set_verify_callback(asio::ssl::host_name_verification(host_));
    stream.handshake(asio::ssl::stream_base::client);
    return read_answer(bytes, stream);
  } catch (const std::exception& error) {
    HttpAnswer answer;
    answer.error = error.what();
    return answer;
  }
}

HttpAnswer HttpClient::request(const std::string& method, const std::string& target, const std::string& body,
                               const std::map<std::string, std::string>& headers) {
  // Asks the service to close after answering, since raw does not reuse the connection.
  std::string text = method + " " + target + " HTTP/1.1\r\nHost: " + host_ + ":" + std::to_string(port_) +
                     "\r\nConnection: close\r\n";
  std::string cookie_line;
  for (const auto& [name, value] : cookies) cookie_line += (cookie_line.empty() ? "" : "; ") + name + "=" + value;
  if (!cookie_line.empty()) text += "Cookie: " + cookie_line + "\r\n";
  bool length_given = false;
  for (const auto& [name, value] : headers) {
    text += name + ": " + value + "\r\n";
    length_given = length_given || lower(name) == "content-length";
  }
  // A POST without a body still announces "Content-Length: 0", whereas a GET without one sends no
  // length.
  if (!length_given && (!body.empty() || method == "POST")) {
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  text += "\r\n" + body;
  return raw(text);
}

HttpAnswer HttpClient::get(const std::string& target, const std::map<std::string, std::string>& headers) {
  return request("GET", target, "", headers);
}

HttpAnswer HttpClient::post_form(const std::string& target, const std::map<std::string, std::string>& fields) {
  std::string body;
  // The map orders fields by name and holds each name once: a=1 and b="x y" give "a=1&b=x%20y".
  for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + url_encoded(name) + "=" + url_encoded(value);
  return request("POST", target, body, {{"Content-Type", "application/x-www-form-urlencoded"}});
}

bool HttpClient::sign_in(const std::string& user, const std::string& password) {
  const HttpAnswer answer = post_form("/entrar", {{"usuario", user}, {"clave", password}});
  // Redirects are not followed, so the 303 itself is what gets checked, together with the cookie
  // stored by read_answer.
  return answer.status == 303 && cookies.count("voska_sesion") > 0;
}

std::string HttpClient::csrf_of(const std::string& target) {
  const HttpAnswer page = get(target);
  // Matched as literal text: the page must write these two attributes in this order and spacing,
  // or the result is "".
  constexpr std::string_view kField = "name=\"csrf\" value=\"";
  const size_t at = page.body.find(kField);
  if (at == std::string::npos) return "";
  const size_t start = at + kField.size();
  return page.body.substr(start, page.body.find('"', start) - start);
}

}  // namespace voska_testing
