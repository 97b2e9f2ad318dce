// The files a batch leaves in its folder besides the loans' folders: each run's own summary,
// named by its shard and the moment it started, never replacing an earlier one; the merged
// summary and the retry list that `voska resumen` writes.
//
//   resumen-K-de-N-AAAAMMDDThhmmssZ.csv   a run of --shard K/N (N above 1)
//   resumen-AAAAMMDDThhmmssZ.csv          a run of the whole selection (a retry, one machine)
//   resumen-...-2.csv, -3, ...            a second run with the same name in the same second
//   resumen.csv                           the batch as a whole (voska resumen)
//   reintentar.csv                        the loans not completed, as --loans reads them
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/shard.h"
#include "runtime/core/status.h"

namespace app {

inline constexpr std::string_view kMergedSummaryName = "resumen.csv";
inline constexpr std::string_view kRetryListName = "reintentar.csv";

// What the name of a run's summary says.
struct RunSummaryName {
  std::optional<Shard> shard;  // the run's part, when it ran one of N above 1
  std::string stamp;           // AAAAMMDDThhmmssZ: when the run started
  int number = 1;              // 2, 3, ... for the later runs of the same name and second
};

// Returns true iff `a` was started before `b` (by stamp, then number).
bool started_before(const RunSummaryName& a, const RunSummaryName& b);

// Reserves the name of a new summary for a run of `shard` that started at `started`: creates
// the empty file exclusively in `out` (numbering it when a run of the same second has the
// name) and returns its path. The run writes the summary over it when it ends; a reserved file
// left empty tells of a run that did not end.
runtime::Result<std::filesystem::path> reserve_run_summary(const std::filesystem::path& out, const Shard& shard,
                                                            std::chrono::system_clock::time_point started);

// Reads the name of a file of a batch folder: nullopt unless it is a run's summary.
std::optional<RunSummaryName> read_run_summary_name(std::string_view name);

}  // namespace app
