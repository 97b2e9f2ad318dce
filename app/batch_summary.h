// What a batch tells when it ends: resumen.csv with one row per loan, the failed loans on
// stderr, and the one outcome of the whole batch.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "runtime/core/outcome.h"
#include "runtime/core/status.h"

namespace app {

// The CSV text of the summary: the header
//   EMPLEADO,N_PRESTAMO,CARPETA,RESULTADO,SIGNIFICADO,PAGINAS,ARCHIVOS,MENSAJE
// then one row per loan in the order given: its folder, its outcome's exit code and meaning,
// the pages of the form, the files written (relative to the batch's folder, separated by
// ";") and what the run told (messages separated by " | "). UTF-8, lines ended by CRLF as
// RFC 4180 has them.
std::string summary_csv(const std::vector<LoanResult>& loans);

// Writes the summary to `path` whole (through a temporary file and a rename).
runtime::Status write_summary(const std::string& path, const std::vector<LoanResult>& loans);

// The outcome of the batch: kCompleted when every loan completed, else the most severe of the
// loans' outcomes (a database that cannot be used, then a halt, another failure, a failed
// delivery, a loan cancelled or not found).
runtime::Outcome batch_outcome(const std::vector<LoanResult>& loans);

// One line per failed loan: "Préstamo 1003 P-2024-030 (2): Clase de Prestamo no encontrado";
// the loans that never started (a signal, or no worker could open the database) in one line
// with their count and cause.
void tell_failures(std::ostream& out, const std::vector<LoanResult>& loans);

}  // namespace app
