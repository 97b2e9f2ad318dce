// Where the service listens: "HOST:PORT" or "[IPv6]:PORT" as --listen takes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/asio/ip/address.hpp>

#include "runtime/core/status.h"

namespace serve {

struct ListenAddress {
  boost::asio::ip::address address;
  uint16_t port = 0;  // 0: a free port the system chooses
};

// The address of `text`: a numeric IPv4 or IPv6 address (no name lookup, so the service binds
// exactly what was written) and a port from 0 to 65535. Refused with a Spanish message.
runtime::Result<ListenAddress> parse_listen_address(std::string_view text);

// "127.0.0.1:8080", "[::1]:8080".
std::string listen_text(const boost::asio::ip::address& address, uint16_t port);

}  // namespace serve
