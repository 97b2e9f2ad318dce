// Costs of the web service's accounts on each request: a sign-in's password check (known and
// unknown names cost the same), a session looked up by its cookie, the limiter's check, and
// an audit line written and flushed to disk (in TMPDIR: the disk's flush is most of it).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "serve/accounts/audit_log.h"
#include "serve/accounts/sessions.h"
#include "serve/accounts/sign_in_limiter.h"
#include "serve/accounts/users_file.h"

namespace {

using serve::accounts::Clock;

std::string scratch_path(const char* name) {
  const char* tmpdir = std::getenv("TMPDIR");
  return std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/" + name + "-" +
         std::to_string(getpid());
}

void BM_VerifyPassword(benchmark::State& state) {
  const std::string path = scratch_path("voska-bench-usuarios");
  serve::accounts::UsersFile file = *serve::accounts::UsersFile::load_or_new(path);
  if (!file.add("ana", serve::accounts::Role::nomina, "", "clave-de-ana-1")) state.SkipWithError("add");
  const bool known = state.range(0) == 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(file.verify_password(known ? "ana" : "nadie", "clave-equivocada"));
  }
}
BENCHMARK(BM_VerifyPassword)->Arg(1)->Arg(0)->ArgName("known")->Unit(benchmark::kMillisecond);

void BM_SessionFind(benchmark::State& state) {
  serve::accounts::SessionStore store;
  const Clock::time_point now = Clock::now();
  std::string token;
  for (int i = 0; i < 1000; ++i) token = store.create("cuenta" + std::to_string(i), now).token;
  for (auto _ : state) benchmark::DoNotOptimize(store.find(token, now));
}
BENCHMARK(BM_SessionFind);

void BM_SignInLimiterCheck(benchmark::State& state) {
  serve::accounts::SignInLimiter limiter;
  const Clock::time_point now = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(limiter.locked_for("ana", "192.168.10.20", now));
}
BENCHMARK(BM_SignInLimiterCheck);

// One audit line flushed to disk, on one thread and on several at once (requests of a busy
// service), where lines appended together share a flush. One log for all the threads: the first
// opens it before the loop, at whose start every thread waits.
std::unique_ptr<serve::accounts::AuditLog> shared_log;

void BM_AuditAppend(benchmark::State& state) {
  const std::string path = scratch_path("voska-bench-accesos");
  if (state.thread_index() == 0) {
    auto log = serve::accounts::AuditLog::open(path);
    if (!log) {
      state.SkipWithError(log.message().c_str());
      return;
    }
    shared_log = std::move(*log);
  }
  serve::accounts::AuditEntry entry{std::chrono::system_clock::now(), "ana", "nomina", "127.0.0.1",
                                    serve::accounts::audit_action::kDownloadPdf, "1001", "P-2024-001", 200, "ok"};
  for (auto _ : state) {
    if (!shared_log->append(entry)) state.SkipWithError("append");
  }
  if (state.thread_index() == 0) unlink(path.c_str());
}
BENCHMARK(BM_AuditAppend)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(8)->Threads(32)->UseRealTime();

}  // namespace
