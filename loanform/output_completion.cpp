#include "loanform/output_completion.h"

#include <cstdio>
#include <vector>

#include "appdata/globals.h"
#include "appdata/delivery/destination_setting.h"
#include "runtime/files/absolute_name.h"
#include "runtime/files/folder_flushes.h"
#include "runtime/values/text.h"

namespace loanform {

using appdata::counted;


std::string page_copy_base(std::string_view file_name) {
  for (const std::string_view ending : {std::string_view(".wmf"), std::string_view(".wsy")}) {
    if (file_name.size() <= ending.size()) continue;
    const std::string_view kept = file_name.substr(0, file_name.size() - ending.size());
    if (kept.back() == '/') continue;
    if (runtime::text_equal_ignoring_case(file_name.substr(kept.size()), ending)) return std::string(kept);
  }
  return std::string(file_name);
}

std::string page_copy_name(std::string_view base_name, int32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number));
  return std::string(base_name) + digits + ".wmf";
}

void OutputCompletion::report_failure(const runtime::Status& status) {
  if (status) return;
  windows_.warning(status.message());
  outcome_.delivery_failed(status);
}

namespace {

// The copies as runs of consecutive numbers: "X001.wmf a X003.wmf, X005.wmf".
std::string copy_ranges(const std::string& base_name, const std::vector<int32_t>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size();) {
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    text += (i == 0 ? "" : ", ") + page_copy_name(base_name, numbers[i]);
    if (last > i) text += " a " + page_copy_name(base_name, numbers[last]);
    i = last + 1;
  }
  return text;
}

}  // namespace

void OutputCompletion::complete_output() {
  report_failure(report_.end_page());
  copied_.clear();
  const bool metafile = appdata::delivery::destination_of_setting(PVT.DESTINO.view()) == runtime::window::Destination::kMetaFile;
  if (metafile) {
    const std::string base_name = page_copy_base(PVT.TMPFILE.clipped());
    // Each copy and the index are flushed before they take their names; their folder once,
    // after the last of them.
    runtime::files::FolderFlushes folder;
    copy_pages(base_name);
    const bool indexed = !copied_.empty() && write_index(base_name);
    report_failure(folder.flush());
    // The copies on disk are told whether or not the index could list them, by absolute names.
    if (!copied_.empty()) {
      const std::string absolute_base = runtime::files::absolute_name(base_name);
      outcome_.wrote("Copias de página: " + copy_ranges(absolute_base, copied_) + " (" +
                     counted(copied_.size(), "página", "páginas") + ")" +
                     (indexed ? ", índice " + absolute_base + ".wsy" : std::string()));
    }
  }
  if (preview() != 0) report_.set_flush_preview(true);
}

void OutputCompletion::copy_pages(const std::string& base_name) {
  const size_t pages = queue_.count();
  int32_t number = 0;
  for (size_t row = 1; row <= pages; ++row) {
    queue_.get(row);
    disk_.set_name(queue_.FILENAME.clipped());
    // A page is tested and copied under one open: the copy is of the file tested.
    if (!disk_.open_read_deny_all()) continue;  // a missing page is skipped without a message
    const runtime::Result<int64_t> size = disk_.size();
    if (!size.is_ok() || *size == 0) {  // and so is an empty one
      (void)disk_.close();
      continue;
    }
    // Each page with content takes the next number whether or not its copy succeeds: a page is
    // written under its own number or not at all, never under a number a failed one left.
    ++number;
    const runtime::Status copied = disk_.copy_open_to(page_copy_name(base_name, number));
    (void)disk_.close();
    if (!copied) {
      report_failure(copied);
      continue;
    }
    copied_.push_back(number);
  }
}

bool OutputCompletion::write_index(const std::string& base_name) {
  // An index of an earlier run is replaced whole, so a failure (a full disk) leaves it as it
  // was; a missing one is simply created. It lists the copies made, each under its number.
  std::vector<std::string> records{std::string(kIndexFirstRecord)};
  for (const int32_t number : copied_) records.push_back(page_copy_name(base_name, number));
  disk_.set_name(base_name + ".wsy");
  const runtime::Status written = disk_.replace_with(records);
  report_failure(written);
  return written.is_ok();
}

uint8_t OutputCompletion::preview() {
  preview_.init(queue_);
  preview_.maximize = true;
  preview_.zoom_controls = true;
  const uint8_t result = preview_.display(0, 1, 1, 1);
  preview_.kill();
  return result;
}

}  // namespace loanform
