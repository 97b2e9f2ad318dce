// The end of a form's output: the last page, the disk copies of the "MetaFile" destination
// with their index file, the preview, and the decision to print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appdata/delivery/print_preview.h"
#include "appdata/run_session.h"
#include "runtime/files/text_file.h"
#include "runtime/report/preview_queue.h"
#include "runtime/report/report.h"
#include "runtime/window/window_system.h"

namespace loanform {

// The fixed first record of the index file.
inline constexpr std::string_view kIndexFirstRecord =
    "#REPORT,AT(354,1604,7781,8875),PAPER(256,8500,11000)#DETAIL,AT(,,,240)";

// The base of the page copies' and the index's names: the file name as given, without an
// ending ".wmf" or ".wsy" in any letter case, so that "forma.wmf" gives forma001.wmf and
// forma.wsy, not forma.wmf001.wmf. A name that is nothing but the ending is kept whole.
std::string page_copy_base(std::string_view file_name);

// The name of page copy `number`: the base name, the number in three digits with leading
// zeros (four and more digits from 1000 on), ".wmf". The pages with content are numbered from
// 1 in order; a copy that fails leaves its number unused.
std::string page_copy_name(std::string_view base_name, int32_t number);

class OutputCompletion {
 public:
  // Works with the session's output settings, disk text file, windows and outcome.
  OutputCompletion(appdata::RunSession& session, runtime::report::Report& report, runtime::report::PreviewQueue& queue,
                   appdata::delivery::PrintPreviewClass& preview)
      : PVT(session.PVT), report_(report), queue_(queue), preview_(preview), disk_(session.disk_file),
        windows_(session.windows()), outcome_(session.outcome) {}

  // Ends the last page, writes the "MetaFile" copies and index, shows the preview and turns
  // the report's flush-preview on when the user chose to print.
  void complete_output();
  // Shows the preview; returns its result.
  uint8_t preview();

 private:
  void copy_pages(const std::string& base_name);
  // Returns true iff the index was written.
  bool write_index(const std::string& base_name);
  // Tells the user about a file that could not be written and notes it in the outcome; the
  // run goes on.
  void report_failure(const runtime::Status& status);

  const appdata::OutputSettings& PVT;
  runtime::report::Report& report_;
  runtime::report::PreviewQueue& queue_;
  appdata::delivery::PrintPreviewClass& preview_;
  runtime::files::TextFile& disk_;
  runtime::window::WindowSystem& windows_;
  appdata::RunOutcome& outcome_;
  std::vector<int32_t> copied_;  // the numbers of the copies made, in order
};

}  // namespace loanform
