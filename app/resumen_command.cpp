// `voska resumen DIR`: a batch folder read as a whole. Merges every run's summary into
// DIR/resumen.csv (each loan once, its latest attempt), writes the loans not completed to
// DIR/reintentar.csv for `print-all --loans`, and tells the parts of N with no summary yet.
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/batch_folder.h"
#include "app/batch_summary.h"
#include "app/commands.h"
#include "app/summary_merge.h"
#include "app/value_names.h"
#include "runtime/files/file_replacement.h"

namespace app {
namespace fs = std::filesystem;
namespace {

struct ResumenOptions {
  std::string folder;
  bool quiet = false;
};

// Returns the graver of the two by outcome_severity and keeps `outcome` on a tie. Severity
// decides, not the order of the enum or of the exit codes.
runtime::Outcome worse(runtime::Outcome outcome, runtime::Outcome floor) {
  return outcome_severity(outcome) < outcome_severity(floor) ? floor : outcome;
}

int run_resumen(const ResumenOptions& options) {
  const fs::path folder = options.folder;
  // A failed merge ends here, before any file in the folder is touched.
  runtime::Result<MergedBatch> merged = merge_summaries(folder);
  if (!merged) {
    std::cerr << merged.message() << "\n";
    return runtime::exit_code(runtime::Outcome::kFailed);
  }
  const MergedBatch& batch = *merged;
  runtime::Outcome outcome = merged_outcome(batch);
  // With nothing to merge the function returns before the write loop, so a resumen.csv or
  // reintentar.csv from an earlier run is not replaced by an empty one.
  if (batch.summaries == 0) {
    std::cerr << "No hay resúmenes de voska print-all en " << options.folder << ".\n";
    return runtime::exit_code(outcome);
  }

  const fs::path merged_path = folder / kMergedSummaryName;
  const fs::path retry_path = folder / kRetryListName;
  // Both texts are built before the first file is replaced, because the whole list is evaluated
  // ahead of the loop. A failed write does not stop the other one.
  for (const auto& [path, text] : {std::pair{merged_path, merged_summary_csv(batch)},
                                   std::pair{retry_path, retry_list_csv(batch)}}) {
    if (const runtime::Status written = runtime::files::replace_file(path.string(), text); !written) {
      std::cerr << "No se pudo escribir " << path.string() << ": " << written.message() << "\n";
      // Raised through worse(), not assigned, so a batch outcome graver than a failed delivery
      // keeps its exit code.
      outcome = worse(outcome, runtime::Outcome::kDeliveryFailed);
    }
  }

  size_t not_completed = 0;
  for (const SummaryRecord& record : batch.loans) {
    if (record.code() == 0) continue;
    ++not_completed;
    // Field 7 is shown when it has text and field 4 otherwise. The indexes follow the column order
    // of the summary record, so a change there must be matched here.
    std::cerr << "Préstamo " << record.employee() << " " << record.loan() << " (" << record.code()
              << "): " << (record.fields[7].empty() ? record.fields[4] : record.fields[7]) << "\n";
  }
  if (!batch.missing_shards.empty()) {
    std::string parts;
    // The separator is left out while `parts` is still empty: missing parts 2 and 5 of 8 read
    // "Partes de 8 sin resumen: 2, 5".
    for (const int k : batch.missing_shards) parts += (parts.empty() ? "" : ", ") + std::to_string(k);
    std::cerr << "Partes de " << batch.shard_count << " sin resumen: " << parts
              << " (se imprimen de nuevo con --shard K/" << batch.shard_count << ").\n";
  }
  for (const std::string& name : batch.unfinished) {
    std::cerr << "La corrida de " << name << " no terminó: su resumen está vacío.\n";
  }
  // --quiet drops only this line; the messages on standard error and the exit code stay the same.
  if (!options.quiet) {
    // Completed loans are found by subtraction: 10 loans with 3 not completed give 7. It cannot go
    // below zero, since not_completed counts entries of the same vector.
    std::cout << batch.loans.size() << (batch.loans.size() == 1 ? " préstamo" : " préstamos") << " en "
              << batch.summaries << (batch.summaries == 1 ? " resumen: " : " resúmenes: ")
              << batch.loans.size() - not_completed << " completos, " << not_completed << " sin completar";
    if (!batch.missing_shards.empty()) std::cout << ", " << batch.missing_shards.size() << " partes sin resumen";
    std::cout << "; el lote en " << merged_path.string();
    // The retry list is written either way, but it is named only when it holds a loan.
    if (not_completed > 0) std::cout << ", para reintentar " << retry_path.string();
    std::cout << "\n";
  }
  return runtime::exit_code(outcome);
}

}  // namespace

void add_resumen_command(CLI::App& voska) {
  // CLI11 keeps references to these fields and fills them during parsing, after this function has
  // returned. The copy held by the callback keeps them alive until then.
  auto options = std::make_shared<ResumenOptions>();
  CLI::App* command = voska.add_subcommand(
      "resumen", "Une los resúmenes de un lote de print-all: cada préstamo una vez, con su último intento");
  command->add_option("carpeta", options->folder, "Carpeta del lote (la --out de print-all)")
      ->required()
      ->type_name(kFolderValue);
  command->add_flag("--quiet", options->quiet, "Sin la línea final en la salida estándar");
  command->footer(
      "Escribe CARPETA/resumen.csv (el lote entero) y CARPETA/reintentar.csv (los préstamos sin completar,\n"
      "para print-all --loans) y nombra las partes de N sin resumen. Sale con 0 solo cuando todos los\n"
      "préstamos del lote se completaron; si no, con el código más grave de sus últimos intentos, y al\n"
      "menos 1 cuando falta una parte o no hay resúmenes.");
  // The exit code leaves the parser as an exception, 0 included, so code after parse() is not
  // reached when this command runs.
  command->callback([options] { throw CLI::RuntimeError(run_resumen(*options)); });
}

}  // namespace app
