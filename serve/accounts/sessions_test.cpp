/*
 * Exercises the session store and the cookie helpers through their public functions, handing in
 * times as offsets from one fixed start so that no test reads a clock or sleeps. A typical test
 * creates a session, keeps the returned token, and then asks find() about it at chosen moments.
 * Because find() itself restarts the idle time and forgets ended sessions, the order of the calls
 * is part of what is being checked. The cookie test at the end needs no store and compares exact
 * header text.
 */
#include "serve/accounts/sessions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace serve::accounts {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

const Clock::time_point kStart{hours(1000)};

// The length follows from the encoding: 32 bytes are 256 bits, base64url carries 6 bits a
// character, and 256 / 6 rounds up to 43 without padding.
TEST(Sessions, TokensAreRandomAndFitACookie) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string token = random_token();
    ASSERT_EQ(token.size(), 43u);
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos)
        << token;
    // insert() reports false for a value already in the set, so a single repeat among the 200
    // tokens fails here.
    EXPECT_TRUE(seen.insert(token).second);
  }
}

// Both limits are exclusive: a session is alive one second before its limit and ended exactly at
// it. The cases share one store, whose room for 100 sessions keeps eviction out of the results.
TEST(Sessions, IdleTimeAndLifetimeAtTheirBoundaries) {
  SessionStore store(SessionSettings{minutes(30), hours(12), 100});
  struct Case {
    const char* what;
    std::vector<seconds> requests;  // after the start, each refreshing the idle time
    bool alive;                     // at the last one
  };
  // With a 30 minute idle time, requests at 29 and 58 minutes are 29 apart and both succeed, while
  // 29 and 59 are 30 apart, so the second finds nothing. An empty list asks for the generated
  // requests below.
  const Case cases[] = {
      {"at once", {seconds(0)}, true},
      {"a second before idle", {minutes(30) - seconds(1)}, true},
      {"at idle", {minutes(30)}, false},
      {"refreshed, then idle again", {minutes(29), minutes(58)}, true},
      {"refreshed, then too late", {minutes(29), minutes(59)}, false},
      {"busy to a second before the lifetime", {}, true},
      {"busy to the lifetime", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<seconds> requests = c.requests;
    // Requests 20 minutes apart keep the idle limit out of play. The last generated one falls at
    // 11:40:00, so the closing request at 11:59:59 or 12:00:00 can fail only because of the
    // lifetime.
    if (requests.empty()) {
      // Every 20 minutes, then the lifetime's last second or its end.
      for (seconds at(0); at < hours(12) - seconds(1); at += minutes(20)) requests.push_back(at);
      // The label decides the closing time: the word "second" in it selects 11:59:59. Rewording
      // these labels can therefore change what is tested.
      requests.push_back(std::string_view(c.what).find("second") != std::string_view::npos ? hours(12) - seconds(1)
                                                                                          : hours(12));
    }
    const NewSession made = store.create("ana", kStart);
    bool alive = true;
    for (const seconds at : requests) {
      const std::optional<Session> found = store.find(made.token, kStart + at);
      alive = found.has_value();
      if (alive) {
        EXPECT_EQ(found->account, "ana");
        EXPECT_EQ(found->csrf_token, made.csrf_token);
      }
    }
    EXPECT_EQ(alive, c.alive);
    // Asking again at kStart, a time at which the session would still be within both limits, shows
    // that the earlier failed find() erased it and did not merely refuse it.
    if (!c.alive) {
      EXPECT_FALSE(store.find(made.token, kStart)) << "an ended session is forgotten";
    }
  }
}

TEST(Sessions, ForgedRemovedAndAccountsEnded) {
  SessionStore store;
  const NewSession ana = store.create("ana", kStart);
  const NewSession carlos = store.create("carlos", kStart);
  const NewSession carlos2 = store.create("carlos", kStart);
  // The near misses are an empty token, the real one without its first character, the real one
  // with one character more, the session's own CSRF token, and a fresh random token that was never
  // stored.
  for (const std::string& forged : {std::string(), ana.token.substr(1), ana.token + "A", ana.csrf_token, random_token()}) {
    EXPECT_FALSE(store.find(forged, kStart)) << forged;
  }
  store.remove(ana.token);
  EXPECT_FALSE(store.find(ana.token, kStart));
  store.remove_account("carlos");
  EXPECT_FALSE(store.find(carlos.token, kStart));
  EXPECT_FALSE(store.find(carlos2.token, kStart));
  EXPECT_EQ(store.size(), 0u);
}

// With room for three, the sessions were last seen at seconds 0, 1 and 2. The find() at second 3
// moves the first from 0 to 3, which leaves the second, at 1, as the one to drop when the fourth
// arrives.
TEST(Sessions, AFullStoreDropsEndedSessionsThenTheIdlest) {
  SessionStore store(SessionSettings{minutes(30), hours(12), 3});
  const NewSession first = store.create("a", kStart);
  const NewSession second = store.create("b", kStart + seconds(1));
  const NewSession third = store.create("c", kStart + seconds(2));
  ASSERT_TRUE(store.find(first.token, kStart + seconds(3)));  // now the second is the idlest
  const NewSession fourth = store.create("d", kStart + seconds(4));
  EXPECT_EQ(store.size(), 3u);
  EXPECT_FALSE(store.find(second.token, kStart + seconds(5)));
  for (const NewSession* kept : {&first, &third, &fourth}) EXPECT_TRUE(store.find(kept->token, kStart + seconds(5)));
  // Once they have all ended, a new one finds the room they leave.
  const NewSession late = store.create("e", kStart + hours(1));
  EXPECT_EQ(store.size(), 1u);
  EXPECT_TRUE(store.find(late.token, kStart + hours(1)));
}

// Two sessions of the same account have different CSRF tokens, and neither serves for the other.
// The session's cookie token, a 42 character prefix and a trailing space are refused too.
TEST(Sessions, CsrfTokenOfTheSessionOnly) {
  SessionStore store;
  const NewSession made = store.create("ana", kStart);
  const NewSession other = store.create("ana", kStart);
  const Session session = *store.find(made.token, kStart);
  EXPECT_TRUE(csrf_ok(session, made.csrf_token));
  for (const std::string& sent : {std::string(), other.csrf_token, made.token, made.csrf_token.substr(0, 42),
                                  made.csrf_token + " "}) {
    EXPECT_FALSE(csrf_ok(session, sent)) << sent;
  }
}

TEST(Sessions, ManyThreadsAtOnce) {
  SessionStore store(SessionSettings{minutes(30), hours(12), 64});
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 200; ++i) {
        const NewSession made = store.create("cuenta" + std::to_string(t), kStart + seconds(i));
        const std::optional<Session> found = store.find(made.token, kStart + seconds(i));
        // A miss is legitimate here: eight threads create 1600 sessions in a store of 64, so
        // another thread may evict this one between create() and find(). Only a session found
        // under the wrong account is an error.
        if (found) {
          EXPECT_EQ(found->account, "cuenta" + std::to_string(t));
        }
        if (i % 3 == 0) store.remove(made.token);
      }
    });
  }
  // The threads hold a reference to the store, so they must be joined before its size is judged
  // and before it is destroyed.
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(store.size(), 64u);
}

TEST(SessionCookies, SetClearAndRead) {
  EXPECT_EQ(session_cookie("abc", false), "voska_sesion=abc; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(session_cookie("abc", true), "voska_sesion=abc; Path=/; HttpOnly; SameSite=Strict; Secure");
  EXPECT_EQ(clearing_cookie(true), "voska_sesion=; Max-Age=0; Path=/; HttpOnly; SameSite=Strict; Secure");
  struct Case {
    std::string header;
    std::optional<std::string> token;
  };
  // The name must match whole, so a letter added before or after it gives nothing. Surrounding
  // quotes are stripped, the space after a semicolon is optional, and an empty value is passed
  // over in favour of a later one.
  const Case cases[] = {
      {"voska_sesion=abc", "abc"},
      {"a=1; voska_sesion=abc; b=2", "abc"},
      {"a=1;voska_sesion=\"abc\"", "abc"},
      {"voska_sesion=; voska_sesion=abc", "abc"},
      {"xvoska_sesion=abc", std::nullopt},
      {"voska_sesionx=abc", std::nullopt},
      {"voska_sesion", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const std::optional<std::string_view> token = session_token_from_cookies(c.header);
    EXPECT_EQ(token ? std::optional<std::string>(*token) : std::nullopt, c.token);
  }
}

}  // namespace
}  // namespace serve::accounts
