/*
 * Merges the summaries of a batch folder into one row per loan and derives the merged CSV, the
 * retry list and the overall outcome from that result. merge_summaries collects and sorts the file
 * names, then reads each file into one map keyed by employee and loan, where rows compete on their
 * finish time. The reading order matters, because it settles ties. The first unreadable or
 * malformed file, or a disagreement on N, ends the merge with an error and no partial result.
 */
#include "app/summary_merge.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "app/batch_folder.h"
#include "app/batch_summary.h"
#include "app/host/csv_text.h"

namespace app {
namespace fs = std::filesystem;
namespace {

constexpr size_t kColumns = 9;
// Rows without the last column, TERMINADO, are accepted too.
constexpr size_t kFirstVersionColumns = 8;

// The outcome whose exit code a summary's RESULTADO holds; kFailed for a code not in the table.
runtime::Outcome outcome_of(int code) {
  // Looks the table up backwards, from code to outcome; the first row with the code wins.
  for (const runtime::ExitCodeRow& row : runtime::exit_code_table()) {
    if (runtime::exit_code(row.outcome) == code) return row.outcome;
  }
  return runtime::Outcome::kFailed;
}

std::string csv_line(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : ",") + host::csv_field(field);
  return line + "\r\n";
}

// Reads one summary's rows into `latest`, where a row replaces the one of an earlier file
// unless it is older; `empty` tells a file a run reserved and never wrote.
runtime::Status read_summary_file(const fs::path& path, bool& empty,
                                  std::map<std::pair<std::string, std::string>, SummaryRecord>& latest) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return runtime::Status::error("No se pudo leer el resumen " + path.string() + ".");
  std::string line;
  empty = true;
  for (int number = 1; std::getline(in, line); ++number) {
    // Rows end in CRLF and getline removes only the LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string at = path.string() + ", línea " + std::to_string(number) + ": ";
    const std::optional<std::vector<std::string>> fields = host::split_csv_line(line);
    if (!fields) return runtime::Status::error(at + "unas comillas no se cierran.");
    if (number == 1) {
      // Any first line clears the flag, so a summary with a header and no rows counts as read,
      // while a file of zero bytes stays empty.
      empty = false;
      const std::string& header = line;
      const std::string_view full = kSummaryHeader;
      // The second form is the header cut at its last comma, which is the header of the
      // eight-column rows.
      if (header != full && header != full.substr(0, full.rfind(','))) {
        return runtime::Status::error(at + "no es el encabezado de un resumen de voska print-all.");
      }
      continue;
    }
    if (line.empty()) continue;
    if (fields->size() != kColumns && fields->size() != kFirstVersionColumns) {
      return runtime::Status::error(at + "se esperaban " + std::to_string(kColumns) + " campos y hay " +
                                    std::to_string(fields->size()) + ".");
    }
    SummaryRecord record{*fields};
    // Pads an eight-field row with an empty TERMINADO, so that finished() can index fields[8].
    record.fields.resize(kColumns);
    auto key = std::make_pair(record.employee(), record.loan());
    auto found = latest.find(key);
    // Finish times compare as text. An empty one sorts before any other, so a row without a time
    // never replaces one that has it; equal times let the file read later win.
    if (found == latest.end()) {
      latest.emplace(std::move(key), std::move(record));
    } else if (record.finished() >= found->second.finished()) {
      found->second = std::move(record);
    }
  }
  if (in.bad()) return runtime::Status::error("No se pudo leer el resumen " + path.string() + ".");
  return runtime::Status::ok();
}

}  // namespace

int SummaryRecord::code() const {
  int value = 1;
  const std::string& text = fields[3];
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be a number: "0" gives 0, but "0x" stops early and gives 1, so an
  // unreadable result never passes for a completed loan.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 1;
  return value;
}

runtime::Result<MergedBatch> merge_summaries(const fs::path& folder) {
  std::error_code fault;
  if (!fs::is_directory(folder, fault)) {
    return runtime::Status::error("No existe la carpeta del lote " + folder.string() + ".");
  }
  // The merged summary first, then the runs' summaries in the order they started.
  std::vector<std::pair<RunSummaryName, std::string>> runs;
  bool merged_there = false;
  for (fs::directory_iterator it(folder, fault), end; !fault && it != end; it.increment(fault)) {
    if (!it->is_regular_file(fault)) continue;
    const std::string name = it->path().filename().string();
    if (name == kMergedSummaryName) merged_there = true;
    if (std::optional<RunSummaryName> run = read_run_summary_name(name)) runs.emplace_back(std::move(*run), name);
  }
  if (fault) return runtime::Status::error("No se pudo leer la carpeta del lote " + folder.string() + ".");
  // Runs that neither started before the other are ordered by file name, which keeps the result
  // independent of the directory's listing order.
  std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
    return started_before(a.first, b.first) || (!started_before(b.first, a.first) && a.second < b.second);
  });

  MergedBatch batch;
  std::map<std::pair<std::string, std::string>, SummaryRecord> latest;
  std::set<int> parts_seen;
  // Read before the runs, so that on equal finish times a run's own row replaces the merged one.
  if (merged_there) {
    bool empty = false;
    if (runtime::Status read = read_summary_file(folder / kMergedSummaryName, empty, latest); !read) return read;
    if (!empty) ++batch.summaries;
  }
  for (const auto& [run, name] : runs) {
    bool empty = false;
    if (runtime::Status read = read_summary_file(folder / name, empty, latest); !read) return read;
    // Checked before the empty test: a reserved file's name already tells N, even if its run wrote
    // nothing.
    if (run.shard) {
      if (batch.shard_count != 0 && batch.shard_count != run.shard->count) {
        return runtime::Status::error("Los resúmenes de " + folder.string() + " son de partes de " +
                                      std::to_string(batch.shard_count) + " y de " +
                                      std::to_string(run.shard->count) +
                                      ": todas las partes de un lote deben usar el mismo N.");
      }
      batch.shard_count = run.shard->count;
    }
    // An unfinished run does not mark its part as seen, so its K is reported missing unless
    // another summary covers it.
    if (empty) {
      batch.unfinished.push_back(name);
      continue;
    }
    ++batch.summaries;
    if (run.shard) parts_seen.insert(run.shard->index);
  }
  // With N = 4 and parts 0 and 2 seen, this lists 1 and 3. Without sharded runs N is 0 and nothing
  // is missing.
  for (int k = 0; k < batch.shard_count; ++k) {
    if (!parts_seen.contains(k)) batch.missing_shards.push_back(k);
  }
  // The map's order becomes the order of the rows: by employee, then loan, both compared as text,
  // so "10" comes before "9".
  for (auto& [key, record] : latest) batch.loans.push_back(std::move(record));
  return batch;
}

std::string merged_summary_csv(const MergedBatch& batch) {
  std::string text = std::string(kSummaryHeader) + "\r\n";
  for (const SummaryRecord& record : batch.loans) text += csv_line(record.fields);
  return text;
}

std::string retry_list_csv(const MergedBatch& batch) {
  std::string text = "EMPLEADO,N_PRESTAMO\r\n";
  for (const SummaryRecord& record : batch.loans) {
    // A row whose RESULTADO cannot be read has code 1, so its loan is listed for retry as well.
    if (record.code() != 0) text += csv_line({record.employee(), record.loan()});
  }
  return text;
}

runtime::Outcome merged_outcome(const MergedBatch& batch) {
  runtime::Outcome worst = runtime::Outcome::kCompleted;
  for (const SummaryRecord& record : batch.loans) {
    const runtime::Outcome outcome = outcome_of(record.code());
    if (outcome_severity(outcome) > outcome_severity(worst)) worst = outcome;
  }
  const bool whole = batch.summaries > 0 && batch.missing_shards.empty();
  // Missing parts only raise the outcome to kFailed; a loan outcome that is already more severe
  // stays.
  if (!whole && outcome_severity(worst) < outcome_severity(runtime::Outcome::kFailed)) {
    worst = runtime::Outcome::kFailed;
  }
  return worst;
}

}  // namespace app
