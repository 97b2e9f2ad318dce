// The run's moment: the one reading of the clock that every date and time a run writes comes
// from (the page header's date and time, the creation dates inside the PDF, PostScript and
// spreadsheet files). All the forms of one batch carry one moment, and two runs of the same
// loan at the same moment write the same bytes, so that outputs can be compared.
//
// The clock is read once per process, on first use, unless the run has a moment of its own: a
// service that makes many forms over months gives each request its moment (MomentScope).
// SOURCE_DATE_EPOCH (whole seconds since
// 1970-01-01 UTC, the reproducible-builds convention) takes the place of the reading when it is
// set; its date and time are then told in UTC, the system clock's in local time.
// Thread-safe.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "runtime/core/status.h"

namespace runtime {

struct RunMoment {
  int64_t seconds = 0;  // since 1970-01-01 00:00:00 UTC
  int hundredths = 0;   // 0..99
  bool utc = false;     // told in UTC (from SOURCE_DATE_EPOCH), else in local time

  // The calendar date and time of day, in UTC or local time as `utc` says.
  std::tm parts() const;
  // "YYYY-MM-DDThh:mm:ss" in UTC followed by "Z".
  std::string iso_utc() const;
};

// The calling thread's moment: the one of its MomentScope when one lives; else this process's,
// SOURCE_DATE_EPOCH when it is set and valid, else the system clock as first read.
const RunMoment& run_moment();

// A moment read now: SOURCE_DATE_EPOCH when it is set and valid, else the system clock.
RunMoment read_moment_now();

// While it lives, run_moment() on the calling thread is `moment`, and so on every thread that
// start_worker_thread (worker_thread.h) starts from it meanwhile; the moment before is the
// thread's again when it ends. A batch run never makes one: its forms share the process's.
class MomentScope {
 public:
  explicit MomentScope(const RunMoment& moment);
  ~MomentScope();
  MomentScope(const MomentScope&) = delete;
  MomentScope& operator=(const MomentScope&) = delete;

 private:
  std::optional<RunMoment> before_;
};

// The moment of the calling thread's MomentScope; nullopt when none lives.
std::optional<RunMoment> scoped_moment();

// The moment named by a SOURCE_DATE_EPOCH value: nullopt for no value (null or empty); an
// error with a Spanish message for anything but whole seconds from 0 to 253402300799
// (9999-12-31 23:59:59).
Result<std::optional<RunMoment>> moment_from_source_date_epoch(const char* value);

// Checks this process's SOURCE_DATE_EPOCH: an error, for the host to refuse the run with, when
// it is set but not valid (run_moment() then reads the clock instead).
Status check_source_date_epoch();

}  // namespace runtime
