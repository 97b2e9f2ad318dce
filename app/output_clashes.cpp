/*
 * Every check here compares paths and writes nothing: it stops at the first match with a refusal,
 * and gives ok when none is found. `database_files` turns the --db text into the paths to protect.
 * `refuse_output_clashes` holds them against the outputs of one form, and `refuse_batch_clashes`
 * against the names a batch uses in its folder and one level below. `output_clash_check` binds a
 * database to the single-form check, so that it can run later on a choice not yet made.
 */
#include "app/output_clashes.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_set>

#include "app/batch_folder.h"
#include "app/batch_lock.h"
#include "app/loan_folder.h"
#include "appdata/delivery/destination_setting.h"
#include "loanform/output_completion.h"
#include "loanform/process_code.h"
#include "runtime/files/same_file.h"
#include "runtime/values/text.h"

namespace app {
namespace fs = std::filesystem;
namespace {

using runtime::files::same_file;

struct Output {
  std::string what;  // "el archivo de --file", as the message names it
  std::string path;
};

runtime::Status refused(std::string message) {
  return runtime::Status::error(runtime::Outcome::kUsage, std::move(message));
}

runtime::Status database_clash(const Output& output) {
  return refused("«" + output.path + "», " + output.what +
                 ", es la base de datos de --db o uno de sus archivos: la corrida la destruiría. Elija otro nombre.");
}

// A bare file name has an empty parent path, which names no folder to compare; "." stands for the
// current one.
std::string folder_of(const fs::path& path) {
  return path.parent_path().empty() ? std::string(".") : path.parent_path().string();
}

// True iff `file` is a page copy of `base`: the base's folder, its name, three or more digits,
// ".wmf".
bool is_page_copy_of(const fs::path& file, const fs::path& base) {
  const std::string name = file.filename().string();
  const std::string stem = base.filename().string();
  // The 7 is three digits plus the four characters of ".wmf". With base "form", "form001.wmf" has
  // 4 + 7 = 11 characters and leaves "001" as its digits, while "form01.wmf" is too short. This
  // test must come first: it keeps the subtraction below from wrapping around.
  if (name.size() < stem.size() + 7 || !name.starts_with(stem) || !name.ends_with(".wmf")) return false;
  const std::string digits = name.substr(stem.size(), name.size() - stem.size() - 4);
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return false;
  return same_file(folder_of(file), folder_of(base));
}

}  // namespace

std::vector<std::string> database_files(std::string_view db) {
  if (db.starts_with("sqlite:")) db.remove_prefix(7);
  if (db.empty() || db.find("://") != std::string_view::npos) return {};
  // SQLite names its companions after the database's real path when --db is a symbolic link.
  std::vector<std::string> files;
  // Eight names result, four for each spelling of the path. They repeat when both spellings are
  // equal, which does no harm to callers that only look for a match.
  for (const std::string& file : {std::string(db), runtime::files::normalized_path(std::string(db))}) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) files.push_back(file + suffix);
  }
  return files;
}

std::string spreadsheet_file_name() { return std::string(loanform::kProcessCode) + ".xlsx"; }

runtime::Status refuse_output_clashes(std::string_view db, const runtime::window::DeviceChoice& device) {
  const std::string file(runtime::clip(device.file));
  const runtime::window::Destination destination = appdata::delivery::destination_of_setting(device.destination);
  const bool disk = destination == runtime::window::Destination::kDisk;
  const bool metafile = destination == runtime::window::Destination::kMetaFile;
  // The page copies and their index are named from the file without a ".wmf" or ".wsy".
  const std::string copies = metafile ? loanform::page_copy_base(file) : file;
  // Stays empty for a printer or a blank file name; the spreadsheet is checked even then.
  std::vector<Output> outputs;
  if (disk && !file.empty()) outputs.push_back({"el archivo de --file", file});
  if (metafile && !file.empty()) outputs.push_back({"el índice de --file", copies + ".wsy"});
  // Kept out of `outputs` because the last loop compares each of those with it, and it would match
  // itself.
  const Output sheet{"la hoja de cálculo de la corrida", spreadsheet_file_name()};
  for (const std::string& database : database_files(db)) {
    for (const Output& output : outputs) {
      if (same_file(output.path, database)) return database_clash(output);
    }
    if (same_file(sheet.path, database)) return database_clash(sheet);
    // How many pages the form will have is not known here, so the database's name is tested
    // against the pattern of the copies instead of a list of them.
    if (metafile && !file.empty() && is_page_copy_of(database, copies)) {
      return database_clash({"una copia de página de --file", database});
    }
  }
  // Runs with a PostgreSQL URL too, when the loop above had no files to go through.
  for (const Output& output : outputs) {
    if (same_file(output.path, sheet.path)) {
      return refused("«" + output.path + "», " + output.what + ", es también " + sheet.what +
                     ": una reemplazaría a la otra. Elija otro nombre.");
    }
  }
  return runtime::Status::ok();
}

std::function<runtime::Status(const runtime::window::DeviceChoice&)> output_clash_check(std::string db) {
  // The lambda owns its copy of the text, since the check takes only a view and may be called
  // after the caller's string is gone.
  return [db = std::move(db)](const runtime::window::DeviceChoice& device) { return refuse_output_clashes(db, device); };
}

runtime::Status refuse_batch_clashes(std::string_view db, const fs::path& out,
                                     const std::vector<std::string>& loan_folders) {
  const std::vector<std::string> databases = database_files(db);
  if (databases.empty()) return runtime::Status::ok();
  const std::string folder = out.string();
  std::optional<std::unordered_set<std::string>> loans;  // made only when a database file is in `out`
  for (const std::string& database : databases) {
    if (same_file(folder, database)) return database_clash({"la carpeta de --out", folder});
    // Normalized first, so that the parent and grandparent taken from it are real folders even
    // when --db is a bare name.
    const fs::path path = runtime::files::normalized_path(database);
    const fs::path parent = path.parent_path();
    const std::string name = path.filename().string();
    // The batch's own files in `out`: the summaries and the lock.
    if (same_file(parent.string(), folder) && (read_run_summary_name(name) || name == kMergedSummaryName ||
                                                name == kRetryListName || is_batch_lock_name(name))) {
      return database_clash({"un archivo del lote en --out", database});
    }
    // A loan's outputs in its folder, which the batch clears before the loan's form.
    if (!same_file(parent.parent_path().string(), folder) || !is_loan_output(name, spreadsheet_file_name())) continue;
    if (!loans) loans.emplace(loan_folders.begin(), loan_folders.end());
    // The set holds folder names, not paths: for "out/A-1/x" the name looked up is "A-1". A
    // database in a subfolder that belongs to no loan of this batch is let through.
    if (loans->contains(parent.filename().string())) {
      return database_clash({"un archivo de la carpeta de un préstamo en --out", database});
    }
  }
  return runtime::Status::ok();
}

}  // namespace app
