// A batch folder read as a whole: every run's summary (and an earlier merged resumen.csv)
// merged into one row per loan, the latest attempt of each loan kept, and the parts of N
// whose run left no summary.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/outcome.h"
#include "runtime/core/status.h"

namespace app {

// One loan's row as a summary holds it: the nine fields of kSummaryHeader (TERMINADO empty in
// a summary of a version that did not record it).
struct SummaryRecord {
  std::vector<std::string> fields;
  const std::string& employee() const { return fields[0]; }
  const std::string& loan() const { return fields[1]; }
  const std::string& finished() const { return fields[8]; }
  int code() const;  // RESULTADO
};

struct MergedBatch {
  std::vector<SummaryRecord> loans;   // one per loan, by employee and loan number
  int summaries = 0;                  // the summaries read
  int shard_count = 0;                // N of the parts' summaries (0: no part of N above 1)
  std::vector<int> missing_shards;    // K of the parts with no summary
  std::vector<std::string> unfinished;  // summaries reserved by a run that did not end (empty)
};

// Reads every summary of `folder`. A loan in several summaries keeps the row whose TERMINADO
// is latest (rows without it are older than any with it; on a tie, the later file by name).
// An error (Spanish, naming the file and line) when a summary cannot be read or is not a
// summary, or when the parts' summaries disagree on N.
runtime::Result<MergedBatch> merge_summaries(const std::filesystem::path& folder);

// The merged summary's CSV text: kSummaryHeader and the rows.
std::string merged_summary_csv(const MergedBatch& batch);

// The loans not completed as a loans file (--loans): "EMPLEADO,N_PRESTAMO" and one line each.
std::string retry_list_csv(const MergedBatch& batch);

// kCompleted when every loan completed and no part is missing; else the most severe of the
// loans' latest outcomes, and at least kFailed when a part is missing or no summary was read.
runtime::Outcome merged_outcome(const MergedBatch& batch);

}  // namespace app
