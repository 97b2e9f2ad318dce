/*
 * Names the folder and form file of a loan's output, and finds or deletes what an earlier run left
 * there. The folder name is built from the employee and loan codes, and the file name is then
 * fitted to a length limit. Listing and clearing share one test of file names, so a file that does
 * not match it stays where it is.
 */
#include "app/loan_folder.h"

#include <algorithm>
#include <cstdio>

#include "app/shard.h"
#include "runtime/files/system_error_text.h"
#include "runtime/values/text.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// Bytes from 0x80 up belong to UTF-8 characters outside ASCII, so a letter such as Ñ passes whole.
// A slash is not accepted, so a code cannot add a folder level.
bool safe_byte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-' || c >= 0x80;
}

// `code` with every unsafe character as "_"; `changed` is set when anything was replaced.
std::string made_safe(std::string_view code, bool& changed) {
  std::string out;
  for (const char c : code) {
    const bool keep = safe_byte(static_cast<unsigned char>(c));
    out += keep ? c : '_';
    changed = changed || !keep;
  }
  // An empty code becomes "_", and ".." becomes "_..", so no part is empty or starts with a dot.
  if (out.empty() || out.front() == '.') {
    out.insert(out.begin(), '_');
    changed = true;
  }
  return out;
}

}  // namespace

bool is_loan_output(const std::string& name, std::string_view spreadsheet) {
  const std::string base(kFormFileBase);
  if (name == spreadsheet || name == base + ".wsy") return true;
  for (const runtime::printer::FileDevice& device : runtime::printer::kFileDevices) {
    if (name == base + std::string(device.extension)) return true;
  }
  // A page copy: the base, at least three digits, ".wmf".
  if (!name.starts_with(base) || !name.ends_with(".wmf")) return false;
  // The 4 is the length of ".wmf". What is left between the base and the extension must be digits:
  // "012" passes, "12" is too short.
  const std::string digits = name.substr(base.size(), name.size() - base.size() - 4);
  return digits.size() >= 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string loan_folder_name(std::string_view employee, std::string_view loan) {
  employee = runtime::clip(employee);
  loan = runtime::clip(loan);
  // A "-" in the employee's code would make the split of the name ambiguous.
  bool changed = employee.find('-') != std::string_view::npos;
  // Both calls may set `changed` and neither clears it, so the order in which they run does not
  // matter.
  std::string name = made_safe(employee, changed) + "-" + made_safe(loan, changed);
  // Replacing characters can make two codes alike: "A/1" and "A*1" both become "A_1". The suffix,
  // eight hex digits from the hash of the codes before replacement, tells such folders apart.
  if (changed) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "~%08llx",
                  static_cast<unsigned long long>(loan_hash(employee, loan) & 0xffffffffull));
    name += suffix;
  }
  return name;
}

runtime::Result<std::string> form_file_name(const fs::path& out_dir, std::string_view folder,
                                            const runtime::printer::FileDevice* document, size_t limit) {
  const std::string file = std::string(kFormFileBase) + std::string(document != nullptr ? document->extension : "");
  const fs::path given = (out_dir / folder / file).lexically_normal();
  // The length is counted in characters, not bytes. A name that is too long is tried again
  // relative to the current folder: from /home/ana, /home/ana/out/x becomes out/x.
  if (runtime::char_count(given.string()) <= limit) return given.string();
  std::error_code error;
  const fs::path relative = fs::absolute(given, error).lexically_relative(fs::current_path(error));
  if (!error && !relative.empty() && runtime::char_count(relative.string()) <= limit) return relative.string();
  return runtime::Status::error("El nombre de archivo \"" + given.string() + "\" tiene más de " +
                                std::to_string(limit) +
                                " caracteres (el largo que admite la salida): use una carpeta --out más corta.");
}

// A folder that is missing or cannot be opened gives an empty list, so clearing it succeeds with
// nothing to do.
std::vector<std::string> loan_outputs(const fs::path& folder, std::string_view spreadsheet) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(error) && is_loan_output(name, spreadsheet)) names.push_back(name);
  }
  // Directory entries come in no set order; sorting gives callers the same list each time.
  std::sort(names.begin(), names.end());
  return names;
}

runtime::Status clear_loan_outputs(const fs::path& folder, std::string_view spreadsheet) {
  for (const std::string& name : loan_outputs(folder, spreadsheet)) {
    std::error_code error;
    fs::remove(folder / name, error);
    // Stops at the first file that cannot be removed, with those before it already gone.
    if (error) {
      return runtime::Status::error("No se pudo quitar el archivo anterior " + (folder / name).string() + ": " +
                                    runtime::files::system_error_text(error.value()));
    }
  }
  return runtime::Status::ok();
}

void remove_empty_loan_folder(const fs::path& folder) {
  // rmdir refuses a folder that is not empty: nothing in it can be lost.
  std::error_code ignored;
  if (fs::is_empty(folder, ignored)) fs::remove(folder, ignored);
}

}  // namespace app
