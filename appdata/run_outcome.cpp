/*
 * Gathers delivery failures into a run's outcome and words counts for its report.
 */
#include "appdata/run_outcome.h"

namespace appdata {

void RunOutcome::delivery_failed(const runtime::Status& status) {
  if (status) return;
  failures.push_back(status.message());
  // An earlier cancellation or halt keeps its outcome; the failure is still listed.
  if (outcome == runtime::Outcome::kCompleted) outcome = runtime::Outcome::kDeliveryFailed;
}

std::string counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace appdata
