#include "runtime/core/run_clock.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace runtime {
namespace {

// The last second with a four-digit year, which the fixed-width text of iso_utc() relies on.
constexpr int64_t kLastSecond = 253402300799;  // 9999-12-31 23:59:59 UTC

// Per thread, not the run session's: its readers are the runtime's own (the procedure's date and
// clock built-ins, the document writer's PDF dates), rooms below the session that take no
// session, as the procedure calls them with none; the run's host sets it for the run's length,
// and the run's threads inherit it (worker_thread.h).
thread_local std::optional<RunMoment> t_scoped;

}  // namespace

RunMoment read_moment_now() {
  if (Result<std::optional<RunMoment>> fixed = moment_from_source_date_epoch(std::getenv("SOURCE_DATE_EPOCH"));
      fixed && fixed->has_value()) {
    return **fixed;
  }
  using namespace std::chrono;
  const int64_t millis = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  RunMoment moment;
  moment.seconds = millis / 1000;
  moment.hundredths = static_cast<int>(millis % 1000 / 10);
  return moment;
}

std::tm RunMoment::parts() const {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm out{};
  if (utc) {
    gmtime_r(&t, &out);
  } else {
    localtime_r(&t, &out);
  }
  return out;
}

std::string RunMoment::iso_utc() const {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm u{};
  gmtime_r(&t, &u);
  char text[64];
  // tm counts years from 1900 and months from 0. The hundredths are dropped.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", u.tm_year + 1900, u.tm_mon + 1, u.tm_mday,
                u.tm_hour, u.tm_min, u.tm_sec);
  return text;
}

const RunMoment& run_moment() {
  if (t_scoped) return *t_scoped;
  static const RunMoment moment = read_moment_now();  // one reading, whichever thread asks first
  return moment;
}

MomentScope::MomentScope(const RunMoment& moment) : before_(t_scoped) { t_scoped = moment; }

MomentScope::~MomentScope() { t_scoped = before_; }

std::optional<RunMoment> scoped_moment() { return t_scoped; }

Result<std::optional<RunMoment>> moment_from_source_date_epoch(const char* value) {
  if (value == nullptr || *value == '\0') return std::optional<RunMoment>();
  const std::string_view text(value);
  int64_t seconds = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // from_chars reports overflow and refuses leading blanks or a plus sign; the end check refuses
  // trailing text such as "12x", and "-5" parses but fails the range.
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0 || seconds > kLastSecond) {
    return Status::error("SOURCE_DATE_EPOCH debe ser un número de segundos desde 1970-01-01 (entre 0 y " +
                         std::to_string(kLastSecond) + "): \"" + std::string(text) + "\"");
  }
  RunMoment moment;
  moment.seconds = seconds;
  moment.utc = true;
  return std::optional<RunMoment>(moment);
}

// Does not call run_moment(), so checking does not fix the moment.
Status check_source_date_epoch() {
  Result<std::optional<RunMoment>> fixed = moment_from_source_date_epoch(std::getenv("SOURCE_DATE_EPOCH"));
  return fixed ? Status::ok() : fixed.status();
}

}  // namespace runtime
