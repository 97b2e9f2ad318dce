/*
 * Turns the results of a batch into its CSV summary, its lines on stderr and its single outcome.
 * Rows gather in a memory block that goes to the replacement file when it grows large, and
 * commit() sends the rest before putting the file in place. A failure on the way is kept rather
 * than reported at once, so the caller learns of it from commit(), which has to come after the
 * last add(). One severity ranking decides which loan's outcome stands for the batch.
 */
#include "app/batch_summary.h"

#include <algorithm>
#include <ctime>
#include <cstdio>

#include "app/host/csv_text.h"
#include "runtime/files/file_replacement.h"

namespace app {
namespace {

// The table's meaning without its remark about `voska init`, which a batch never runs.
std::string meaning(runtime::Outcome outcome) {
  for (const runtime::ExitCodeRow& row : runtime::exit_code_table()) {
    if (row.outcome != outcome) continue;
    const std::string_view text = row.meaning;
    // When the remark is absent, find gives npos and substr keeps the whole text.
    return std::string(text.substr(0, text.find(" (init:")));
  }
  return {};
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : std::string(separator)) + part;
  return out;
}

}  // namespace

int outcome_severity(runtime::Outcome outcome) {
  // The numbers serve only for comparing outcomes and are not exit codes. An outcome not named
  // here falls to the default and outranks the named ones.
  switch (outcome) {
    case runtime::Outcome::kCompleted: return 0;
    case runtime::Outcome::kCancelled: return 1;
    case runtime::Outcome::kDeliveryFailed: return 2;
    case runtime::Outcome::kFailed: return 3;
    case runtime::Outcome::kUsage: return 4;
    case runtime::Outcome::kHalted: return 5;
    default: return 6;  // the database or the process itself: nothing of the batch can be trusted
  }
}

std::string moment_text(std::chrono::system_clock::time_point moment) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(since_epoch / 1000);
  // gmtime_r fills a local tm, so no static buffer is shared between threads. For example, 1500 ms
  // after the epoch gives 1 second and a remainder of 500: "1970-01-01T00:00:01.500Z".
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(since_epoch % 1000));
  return text;
}

namespace {

// The summary's row of `loan`, ended by CRLF.
std::string summary_row(const LoanResult& loan, std::chrono::system_clock::time_point ended) {
  // The order must match the nine columns of kSummaryHeader, since nothing else ties a value to
  // its column.
  const std::string fields[] = {loan.key.employee,
                                loan.key.loan,
                                loan.folder,
                                std::to_string(runtime::exit_code(loan.outcome)),
                                meaning(loan.outcome),
                                std::to_string(loan.pages),
                                joined(loan.files, ";"),
                                joined(loan.messages, " | "),
                                moment_text(loan.finished.value_or(ended))};
  std::string row;
  for (const std::string& field : fields) row += (row.empty() ? "" : ",") + host::csv_field(field);
  return row + "\r\n";
}

}  // namespace

SummaryWriter::SummaryWriter(std::string path) : path_(std::move(path)) {
  runtime::Result<runtime::files::FileReplacement> replacement = runtime::files::FileReplacement::begin(path_);
  if (!replacement) {
    // Without a replacement file add() does nothing, and commit() reports this status.
    failure_ = replacement.status();
    return;
  }
  replacement_.emplace(std::move(*replacement));
  // The header waits in the block like a row, so a batch without loans still gets a summary with
  // its header.
  block_ = std::string(kSummaryHeader) + "\r\n";
}

void SummaryWriter::add(const LoanResult& loan, std::chrono::system_clock::time_point ended) {
  if (!replacement_) return;
  block_ += summary_row(loan, ended);
  // Written a block at a time.
  if (block_.size() >= size_t{64} * 1024) write_block();
}

void SummaryWriter::write_block() {
  // A Status is true while all is well, so after one failed write no other is tried and the first
  // failure stays.
  if (failure_) failure_ = replacement_->write(block_);
  // Cleared even after a failure, which keeps memory bounded for the rest of a long batch.
  block_.clear();
}

runtime::Status SummaryWriter::commit() {
  if (replacement_) {
    write_block();
    // Reached with ok only if every block was written, so an incomplete summary never replaces the
    // file at the path.
    if (failure_) failure_ = replacement_->commit();
  }
  if (failure_) return failure_;
  return runtime::Status::error("No se pudo escribir el resumen " + path_ + ": " + failure_.message());
}

runtime::Outcome batch_outcome(const std::vector<LoanResult>& loans) {
  runtime::Outcome worst = runtime::Outcome::kCompleted;
  for (const LoanResult& loan : loans) {
    // Strictly greater: among outcomes of equal severity the earliest loan's is kept. An empty
    // list gives kCompleted.
    if (outcome_severity(loan.outcome) > outcome_severity(worst)) worst = loan.outcome;
  }
  return worst;
}

void tell_failures(std::ostream& out, const std::vector<LoanResult>& loans) {
  const LoanResult* kept_back = nullptr;
  size_t kept_back_count = 0;
  for (const LoanResult& loan : loans) {
    if (!runtime::failed(loan.outcome)) continue;
    if (!loan.started) {
      // The first such loan lends its outcome and messages to the shared line; the others are only
      // counted.
      if (kept_back == nullptr) kept_back = &loan;
      ++kept_back_count;
      continue;
    }
    out << "Préstamo " << loan.key.employee << " " << loan.key.loan << " (" << runtime::exit_code(loan.outcome)
        << "): " << (loan.messages.empty() ? meaning(loan.outcome) : joined(loan.messages, " | ")) << "\n";
  }
  // The loans no worker took share one cause: one line for all of them.
  if (kept_back != nullptr) {
    out << kept_back_count << (kept_back_count == 1 ? " préstamo no empezó (" : " préstamos no empezaron (")
        << runtime::exit_code(kept_back->outcome)
        << "): " << (kept_back->messages.empty() ? meaning(kept_back->outcome) : joined(kept_back->messages, " | "))
        << "\n";
  }
}

}  // namespace app
