/*
 * Turns every halt into a thrown Stopped; the overload that takes an outcome is the one place that
 * throws.
 */
#include "runtime/core/stop.h"

namespace runtime {

void stop(std::string_view message) { stop(Outcome::kHalted, message); }

void stop(Outcome outcome, std::string_view message) {
  if (outcome == Outcome::kCompleted || outcome == Outcome::kFailed) outcome = Outcome::kHalted;
  throw Stopped(outcome, std::string(message));
}

// A Status made without an outcome carries kFailed, so it arrives as kHalted.
void stop(const Status& status) { stop(status.outcome(), status.message()); }

}  // namespace runtime
