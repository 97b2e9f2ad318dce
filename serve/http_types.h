// The service's requests and answers, as Boost.Beast parses and writes them.
#pragma once

#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace serve {

namespace http = boost::beast::http;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Who sent a request, for the rights, the sign-in limiter and the audit log.
struct Peer {
  std::string address;  // the client's IP address as text
  bool tls = false;     // the connection speaks TLS (cookies are Secure)
};

}  // namespace serve
