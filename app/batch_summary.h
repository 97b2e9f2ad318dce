// What a batch tells when it ends: its summary with one row per loan, the failed loans on
// stderr, and the one outcome of the whole batch.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string_view>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "runtime/core/outcome.h"
#include "runtime/core/status.h"
#include "runtime/files/file_replacement.h"

namespace app {

// The header of every summary; the columns before TERMINADO are those of the first version.
inline constexpr std::string_view kSummaryHeader =
    "EMPLEADO,N_PRESTAMO,CARPETA,RESULTADO,SIGNIFICADO,PAGINAS,ARCHIVOS,MENSAJE,TERMINADO";

// A moment as a summary records it: "AAAA-MM-DDThh:mm:ss.mmmZ", UTC with milliseconds, so
// that the texts of two moments sort as the moments do.
std::string moment_text(std::chrono::system_clock::time_point moment);

// The summary of a batch as CSV: kSummaryHeader, then one row per loan in the order given:
// its folder, its outcome's exit code and meaning, the pages of the form, the files written
// (relative to the batch's folder, separated by ";"), what the run told (messages separated by
// " | ") and when its run ended (the batch's end for a loan no worker took). UTF-8, lines
// ended by CRLF as RFC 4180 has them.
//
// Written while the batch runs, so that what it keeps of a loan that ended is its row on disk,
// not in memory: begun before the first form, in a temporary file beside `path` (removed on
// every way out, runtime/files/file_replacement.h), a row added as each loan ends in the
// loans' order, and renamed over `path` by commit() at the batch's end, after its flush, so
// the summary still appears only when the batch ended.
class SummaryWriter {
 public:
  explicit SummaryWriter(std::string path);
  // Adds `loan`'s row; `ended` is the batch's end, for a loan no worker took.
  void add(const LoanResult& loan, std::chrono::system_clock::time_point ended);
  // Writes what is left and puts the summary in place; the first failure since begun, with
  // the file's name, otherwise.
  runtime::Status commit();

 private:
  void write_block();
  std::string path_;
  std::optional<runtime::files::FileReplacement> replacement_;
  runtime::Status failure_;  // the first failure, or ok
  std::string block_;
};

// How severe an outcome is among a batch's, higher more severe: completed, cancelled or not
// found, a failed delivery, another failure, usage, halted, then the database and signals.
int outcome_severity(runtime::Outcome outcome);

// The outcome of the batch: kCompleted when every loan completed, else the most severe of the
// loans' outcomes (a database that cannot be used, then a halt, another failure, a failed
// delivery, a loan cancelled or not found).
runtime::Outcome batch_outcome(const std::vector<LoanResult>& loans);

// One line per failed loan: "Préstamo 1003 P-2024-030 (2): Clase de Prestamo no encontrado";
// the loans that never started (a signal, or no worker could open the database) in one line
// with their count and cause.
void tell_failures(std::ostream& out, const std::vector<LoanResult>& loans);

}  // namespace app
