/*
 * Searches the folder named by VOSKA_CUPS_JOBS for print jobs, by text in the PDF or by the title
 * line in the options file. Both searches list the folder anew on each call, so a job stored later
 * is found by a later call. The waiting forms repeat their search up to 200 times, 100 ms apart,
 * and come back empty when nothing turns up.
 */
#include "testing/cups_jobs.h"

#include <chrono>
#include <map>
#include <thread>

#include "testing/file_contents.h"
#include "testing/pdf_reader.h"
#include "testing/process.h"

namespace voska_testing {

bool cups_available() { return env_or_null("CUPS_SERVER") != nullptr && env_or_null("VOSKA_CUPS_QUEUE") != nullptr; }

namespace {

// The data files of the stored jobs.
std::vector<std::filesystem::path> stored_data_files() {
  std::vector<std::filesystem::path> found;
  const char* folder = env_or_null("VOSKA_CUPS_JOBS");
  if (folder == nullptr) return found;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty loop, and so no jobs,
  // instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path& path = entry.path();
    if (path.filename().string().rfind("job-", 0) == 0 && path.extension() == ".data") found.push_back(path);
  }
  return found;
}

StoredJob stored_job(const std::filesystem::path& data) {
  std::filesystem::path options = data;
  options.replace_extension(".options");
  return {data, read_file(options)};
}

}  // namespace

std::vector<StoredJob> jobs_with(const std::string& marker) {
  std::vector<StoredJob> found;
  for (const std::filesystem::path& data : stored_data_files()) {
    // A stored job never changes once it reads: each is read until it does, then kept.
    static std::map<std::string, std::string> texts;
    // The map outlives the call and has no lock, so searches by marker must not run on two threads
    // at once.
    std::string& text = texts[data.string()];
    if (text.empty()) text = pdf_text(data);
    if (text.find(marker) != std::string::npos) found.push_back(stored_job(data));
  }
  return found;
}

std::optional<StoredJob> job_titled(const std::string& title) {
  for (const std::filesystem::path& data : stored_data_files()) {
    StoredJob job = stored_job(data);
    // The line breaks on both sides make the whole line match: "Loan 1" does not find a job titled
    // "Loan 12".
    if (job.options.find("\ntitle=" + title + "\n") != std::string::npos) return job;
  }
  return std::nullopt;
}

std::optional<StoredJob> wait_for_job_titled(const std::string& title) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (std::optional<StoredJob> job = job_titled(title)) return job;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

std::vector<StoredJob> wait_for_jobs_with(const std::string& marker) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::vector<StoredJob> jobs = jobs_with(marker);
    if (!jobs.empty()) return jobs;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

}  // namespace voska_testing
