// SessionStore: the signed-in browsers of the web service, each known by a random token kept
// in a cookie, with the CSRF token its state-changing requests must carry.
//
// A session ends after an idle time (every request that finds it starts that time again) and
// after an absolute lifetime, whichever comes first, or when it is removed (sign-out). The
// store keys sessions by a hash of their token, never by the token itself: looking a token up
// compares no secret byte by byte, and the memory holds nothing a cookie could be forged from.
// The store is bounded: when full, the sessions that ended are dropped, then the one idle the
// longest. Times are passed in (`now`), so tests need no waiting. Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace serve::accounts {

using Clock = std::chrono::steady_clock;

// The name of the session cookie.
inline constexpr std::string_view kSessionCookieName = "voska_sesion";

struct SessionSettings {
  std::chrono::seconds idle{std::chrono::minutes(30)};
  std::chrono::seconds lifetime{std::chrono::hours(12)};
  size_t max_sessions = 10000;
};

struct Session {
  std::string account;
  std::string csrf_token;  // sent back in every form that changes state
  Clock::time_point created;
  Clock::time_point last_seen;
};

// What create() hands out: the cookie's token and the session's CSRF token.
struct NewSession {
  std::string token;
  std::string csrf_token;
};

// A new random token: 32 bytes of libsodium's randombytes_buf as unpadded base64url (43
// characters), fit for a cookie, a form field or a header.
std::string random_token();

class SessionStore {
 public:
  explicit SessionStore(SessionSettings settings = {});

  // Opens a session for `account` at `now`.
  NewSession create(const std::string& account, Clock::time_point now);
  // The session of `token` when it has not ended at `now`; starts its idle time again. A token
  // that ended is forgotten.
  std::optional<Session> find(std::string_view token, Clock::time_point now);
  // Ends the session of `token` (nothing happens for an unknown one).
  void remove(std::string_view token);
  // Ends every session of `account` (its password changed, it was removed).
  void remove_account(std::string_view account);
  // The sessions held, ended ones not yet dropped included.
  size_t size() const;

 private:
  bool ended(const Session& session, Clock::time_point now) const;
  void make_room(Clock::time_point now);

  SessionSettings settings_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Session> sessions_;  // by the hash of the token
};

// Returns true iff `sent` is the CSRF token of `session`; compared in constant time.
bool csrf_ok(const Session& session, std::string_view sent);

// The Set-Cookie value that holds `token`: "voska_sesion=TOKEN; Path=/; HttpOnly;
// SameSite=Strict", with "; Secure" when the service speaks TLS.
std::string session_cookie(std::string_view token, bool secure);
// The Set-Cookie value that clears the session cookie (sign-out).
std::string clearing_cookie(bool secure);
// The session token in a Cookie header ("a=1; voska_sesion=TOKEN"), or nullopt.
std::optional<std::string_view> session_token_from_cookies(std::string_view cookie_header);

}  // namespace serve::accounts
