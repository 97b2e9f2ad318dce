/*
 * Checks parse_listen_address() and listen_text() together over a table: an accepted text has to
 * come back as the same address and port.
 */
#include "serve/listen_address.h"

#include <gtest/gtest.h>

namespace serve {
namespace {

TEST(ListenAddress, NumericAddressesAndPortsOnly) {
  struct Case {
    const char* text;
    const char* shown;  // nullptr: refused
    // Compared for accepted addresses only; a refused row leaves the loop before it.
    bool loopback;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", "127.0.0.1:8080", true},
      {"0.0.0.0:0", "0.0.0.0:0", false},
      {"[::1]:443", "[::1]:443", true},
      {"192.168.1.20:65535", "192.168.1.20:65535", false},
      {"localhost:8080", nullptr, false},  // no name lookup: what is bound is what was written
      {"127.0.0.1", nullptr, false},
      {"127.0.0.1:", nullptr, false},
      {"127.0.0.1:65536", nullptr, false},
      {"127.0.0.1:80x", nullptr, false},
      {"::1:80", nullptr, false},
      {"[::1:80", nullptr, false},
  };
  for (const Case& c : cases) {
    const runtime::Result<ListenAddress> listen = parse_listen_address(c.text);
    // ASSERT stops the test at a wrong verdict, so the lines below do not read an address that is
    // not there.
    ASSERT_EQ(listen.is_ok(), c.shown != nullptr) << c.text;
    if (!listen) continue;
    EXPECT_EQ(listen_text(listen->address, listen->port), c.shown);
    EXPECT_EQ(listen->address.is_loopback(), c.loopback) << c.text;
  }
}

}  // namespace
}  // namespace serve
