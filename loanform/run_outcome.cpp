/*
 * Collects delivery failures per thread: every failed status adds its message, but the outcome
 * code changes only from kCompleted, so an earlier outcome stands.
 */
#include "loanform/run_outcome.h"

namespace loanform {

void RunOutcome::delivery_failed(const runtime::Status& status) {
  if (status) return;
  failures.push_back(status.message());
  if (outcome == runtime::Outcome::kCompleted) outcome = runtime::Outcome::kDeliveryFailed;
}

RunOutcome& thread_run_outcome() {
  thread_local RunOutcome outcome;
  return outcome;
}

const RunOutcome& last_run_outcome() { return thread_run_outcome(); }

}  // namespace loanform
