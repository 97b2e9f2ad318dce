// What a batch tells when it ends: its summary with one row per loan, the failed loans on
// stderr, and the one outcome of the whole batch.
#pragma once

#include <chrono>
#include <ostream>
#include <string_view>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "runtime/core/outcome.h"
#include "runtime/core/status.h"

namespace app {

// The header of every summary; the columns before TERMINADO are those of the first version.
inline constexpr std::string_view kSummaryHeader =
    "EMPLEADO,N_PRESTAMO,CARPETA,RESULTADO,SIGNIFICADO,PAGINAS,ARCHIVOS,MENSAJE,TERMINADO";

// A moment as a summary records it: "AAAA-MM-DDThh:mm:ss.mmmZ", UTC with milliseconds, so
// that the texts of two moments sort as the moments do.
std::string moment_text(std::chrono::system_clock::time_point moment);

// Writes the summary to `path` whole (through a temporary file and a rename), as CSV:
// kSummaryHeader, then one row per loan in the order given: its folder, its outcome's exit
// code and meaning, the pages of the form, the files written (relative to the batch's folder,
// separated by ";"), what the run told (messages separated by " | ") and when its run ended
// (`ended`, the batch's end, for a loan no worker took). UTF-8, lines ended by CRLF as RFC
// 4180 has them.
runtime::Status write_summary(const std::string& path, const std::vector<LoanResult>& loans,
                              std::chrono::system_clock::time_point ended);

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
