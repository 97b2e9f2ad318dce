// The print jobs that the test CUPS server's backend stores (scripts/servers/cups.sh): each
// job's data, the PDF as sent, and its options file, in the folder VOSKA_CUPS_JOBS.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace voska_testing {

// Returns true iff the test CUPS server runs, with its queue VOSKA_CUPS_QUEUE.
bool cups_available();

struct StoredJob {
  std::filesystem::path data;
  std::string options;
};

// The stored jobs whose PDF text contains `marker`. Tests print to the same server at the same
// time and the form names every job alike, so each run puts its own marker on the page.
std::vector<StoredJob> jobs_with(const std::string& marker);
// Waits (at most 20 s) for the backend to store a job with `marker`.
std::vector<StoredJob> wait_for_jobs_with(const std::string& marker);
// The stored job whose title is `title`, if there is one.
std::optional<StoredJob> job_titled(const std::string& title);
// Waits (at most 20 s) for the backend to store a job titled `title`.
std::optional<StoredJob> wait_for_job_titled(const std::string& title);

}  // namespace voska_testing
