// WINEXPEXCEL: the application's spreadsheet export. Writes rows of any list, with their
// column titles and display pictures, as an Excel workbook (.xlsx) through libxlsxwriter.
//
// The sheet: the title in the first row, the column titles in the second (frozen, so they
// stay in view), then one row per list row. Each column shows one field of the row, chosen
// by the field list, and renders it through its column's picture:
//   @n...  a number cell holding the number the picture shows (a REAL rounded to the
//          picture's decimals; a text field read back through the picture), whatever the
//          picture's width, with thousands grouping or, for a zero-filled picture such as
//          @n03, that many digits; a zero under a picture ending in 'b' is an empty cell;
//   @d...  a date cell shown as the picture orders it (dd.mm.yyyy for @d6.); the field may
//          hold a formatted date or the day number's digits;
//   @t...  a time-of-day cell;
//   other  the field's text (numbers stay numbers), never cut to the picture.
// Column widths follow the pictures and titles. Rows are written to the file in order as they
// come (the library's constant-memory mode), so memory does not grow with the rows. The workbook is written under a temporary
// name beside the target and renamed over it, so a failure leaves no half file.
// Runs on the caller's thread; touches no shared state (the library's gmtime() is the
// program's own, per thread), so a workbook may be written on a thread of its own while its
// caller goes on (write_spreadsheet, then commit on any thread).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "appdata/delivery/export_lists.h"
#include "runtime/core/status.h"
#include "runtime/files/file_replacement.h"

namespace appdata::delivery {

// Writes `<base_name>.xlsx`. Row n of `columns` defines the n-th exported column; `fields`
// names the fields of `rows` to export, in order ("1,2,3," ... then ";"; no rows: every
// field); `title` (trailing blanks dropped) heads the sheet and names it. `options` must be 0,
// the only format this export writes. Reading the lists moves their row buffers, nothing else.
// Errors name the file and the cause; the target file is then left as it was.
// A workbook written beside its target, not yet in its place; dropped unused, it is removed.
class WrittenSpreadsheet {
 public:
  WrittenSpreadsheet(runtime::files::FileReplacement file, std::string target);
  // Flushes the workbook and renames it over its target; the error names the file.
  runtime::Status commit();

 private:
  runtime::files::FileReplacement file_;
  std::string target_;
};

// WINEXPEXCEL's first half: writes the workbook beside `<base_name>.xlsx`, which stays as it was
// until the result is committed. The library's temporary files go into `scratch`, a private
// folder of the caller's that outlives the call (a batch's worker has one for all its loans),
// or, when it is empty, into a folder of the workbook's own in TMPDIR, removed at the end.
runtime::Result<WrittenSpreadsheet> write_spreadsheet(Qhl& columns, ExportRows& rows, QFieldPar& fields,
                                                      int16_t options, std::string_view base_name,
                                                      std::string_view title, const std::string& scratch = {});

runtime::Status WINEXPEXCEL(Qhl& columns, ExportRows& rows, QFieldPar& fields, int16_t options,
                            std::string_view base_name, std::string_view title);

}  // namespace appdata::delivery
