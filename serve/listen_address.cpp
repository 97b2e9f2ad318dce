/*
 * Reads the listening address given as text and writes one back in the same form.
 * parse_listen_address() splits at the last colon, checks host and port apart, and returns either
 * a complete ListenAddress or the one refusal message that quotes the input.
 */
#include "serve/listen_address.h"

#include <charconv>

namespace serve {

runtime::Result<ListenAddress> parse_listen_address(std::string_view text) {
  const auto refused = [&text] {
    return runtime::Status::error("--listen debe ser DIRECCIÓN:PUERTO (por ejemplo 127.0.0.1:8080 o [::1]:8080): \"" +
                                  std::string(text) + "\"");
  };
  const size_t colon = text.rfind(':');
  // No colon, nothing before it or nothing after it. host is therefore not empty when front() is
  // called below.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return refused();
  std::string_view host = text.substr(0, colon);
  const std::string_view port_text = text.substr(colon + 1);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return refused();
    // "[::1]:8080" splits at index 5, and the host "[::1]" loses its brackets to become "::1".
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    return refused();  // an IPv6 address goes in brackets, or its port could not be told apart
  }
  unsigned port = 0;
  const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  // from_chars() stops at the first character that is not a digit, so "80x" parses as 80 but ends
  // early. 65536 fits an unsigned and needs its own test.
  if (error != std::errc() || end != port_text.data() + port_text.size() || port > 65535) return refused();
  boost::system::error_code invalid;
  ListenAddress listen;
  listen.address = boost::asio::ip::make_address(std::string(host), invalid);
  if (invalid) return refused();
  listen.port = static_cast<uint16_t>(port);
  return listen;
}

std::string listen_text(const boost::asio::ip::address& address, uint16_t port) {
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return host + ":" + std::to_string(port);
}

}  // namespace serve
