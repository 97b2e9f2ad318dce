/*
 * Keeps the signed-in sessions in memory and builds and reads the cookie that carries their token.
 * create() hands out the token once and stores the session under the token's hash; find() hashes
 * what the browser sends, looks it up and renews the idle time. Sessions end by idleness, by age,
 * by removal or to make room for a new one. The map is reached only under mutex_, and the private
 * helpers expect the caller to hold it.
 */
#include "serve/accounts/sessions.h"

#include <sodium.h>

#include <array>

#include "serve/accounts/sodium_library.h"

namespace serve::accounts {
namespace {

constexpr size_t kTokenBytes = 32;

// The key a session is kept under: the BLAKE2b-256 of its token, as bytes.
std::string token_key(std::string_view token) {
  std::string key(crypto_generichash_BYTES, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                     reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  return key;
}

// Compares in constant time, so timing does not tell how many leading bytes match. Sizes are
// checked first because sodium_memcmp reads the same length from both.
bool same_secret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string cookie_attributes(bool secure) {
  return std::string("; Path=/; HttpOnly; SameSite=Strict") + (secure ? "; Secure" : "");
}

}  // namespace

std::string random_token() {
  (void)sodium_ready();
  std::array<unsigned char, kTokenBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // 32 bytes encode to 43 characters without padding; the buffer has one more for the terminator,
  // which the resize below drops.
  std::string text(sodium_base64_ENCODED_LEN(kTokenBytes, kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
  text.resize(text.find('\0'));
  sodium_memzero(bytes.data(), bytes.size());
  return text;
}

SessionStore::SessionStore(SessionSettings settings) : settings_(settings) {
  // A new session needs a place, so a limit of zero counts as one.
  if (settings_.max_sessions == 0) settings_.max_sessions = 1;
}

NewSession SessionStore::create(const std::string& account, Clock::time_point now) {
  // Two independent values, drawn before the lock is taken to keep it short.
  NewSession made{random_token(), random_token()};
  const std::lock_guard<std::mutex> lock(mutex_);
  if (sessions_.size() >= settings_.max_sessions) make_room(now);
  sessions_[token_key(made.token)] = Session{account, made.csrf_token, now, now};
  return made;
}

std::optional<Session> SessionStore::find(std::string_view token, Clock::time_point now) {
  if (token.empty()) return std::nullopt;
  const std::string key = token_key(token);
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = sessions_.find(key);
  if (it == sessions_.end()) return std::nullopt;
  if (ended(it->second, now)) {
    // Ended sessions leave the map when they are looked up or when room is needed; until then they
    // still count in size().
    sessions_.erase(it);
    return std::nullopt;
  }
  // Only the idle limit moves forward; `created` stays, so constant use cannot outlast the
  // lifetime.
  it->second.last_seen = now;
  // Returns a copy, which stays valid if another thread removes the session after the unlock.
  return it->second;
}

void SessionStore::remove(std::string_view token) {
  const std::string key = token_key(token);
  const std::lock_guard<std::mutex> lock(mutex_);
  sessions_.erase(key);
}

void SessionStore::remove_account(std::string_view account) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(sessions_, [account](const auto& entry) { return entry.second.account == account; });
}

size_t SessionStore::size() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return sessions_.size();
}

bool SessionStore::ended(const Session& session, Clock::time_point now) const {
  // A clock read before the session's own moment (a caller's stale `now`) ends nothing.
  return now - session.last_seen >= settings_.idle || now - session.created >= settings_.lifetime;
}

// Drops ended sessions first and signs out a live one, the longest unseen, only if the store is
// still full.
void SessionStore::make_room(Clock::time_point now) {
  std::erase_if(sessions_, [this, now](const auto& entry) { return ended(entry.second, now); });
  if (sessions_.size() < settings_.max_sessions) return;
  auto idlest = sessions_.begin();
  for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
    if (it->second.last_seen < idlest->second.last_seen) idlest = it;
  }
  if (idlest != sessions_.end()) sessions_.erase(idlest);
}

bool csrf_ok(const Session& session, std::string_view sent) {
  // Without the emptiness test, a session with no CSRF token would accept a request that sent an
  // empty one.
  return !session.csrf_token.empty() && same_secret(session.csrf_token, sent);
}

std::string session_cookie(std::string_view token, bool secure) {
  return std::string(kSessionCookieName) + "=" + std::string(token) + cookie_attributes(secure);
}

std::string clearing_cookie(bool secure) {
  // The browser replaces a cookie only when name and path match, so the attributes are the same as
  // when it was set.
  return std::string(kSessionCookieName) + "=; Max-Age=0" + cookie_attributes(secure);
}

std::optional<std::string_view> session_token_from_cookies(std::string_view cookie_header) {
  while (!cookie_header.empty()) {
    const size_t end = cookie_header.find(';');
    std::string_view pair = cookie_header.substr(0, end);
    // After the last pair the rest becomes empty, which ends the loop.
    cookie_header = end == std::string_view::npos ? std::string_view() : cookie_header.substr(end + 1);
    while (!pair.empty() && (pair.front() == ' ' || pair.front() == '\t')) pair.remove_prefix(1);
    while (!pair.empty() && (pair.back() == ' ' || pair.back() == '\t')) pair.remove_suffix(1);
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos || pair.substr(0, equals) != kSessionCookieName) continue;
    std::string_view value = pair.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // An empty value does not end the search; a later cookie of the same name may hold the token.
    if (!value.empty()) return value;
  }
  return std::nullopt;
}

}  // namespace serve::accounts
