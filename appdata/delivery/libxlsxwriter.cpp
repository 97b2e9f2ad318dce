#include "appdata/delivery/libxlsxwriter.h"

#include <future>
#include <system_error>

#include "runtime/core/shared_library.h"
#include "runtime/core/worker_thread.h"

namespace appdata::delivery {
namespace {

const runtime::Result<LibXlsxWriter>& loaded() {
  static const runtime::Result<LibXlsxWriter> library = load_libxlsxwriter(kLibXlsxWriterName);
  return library;
}

// The table of the library that made the objects passed: a caller holds a workbook, sheet or
// format only once workbook_new_opt() has succeeded.
const LibXlsxWriter& xlsx() { return *loaded(); }

}  // namespace

runtime::Result<LibXlsxWriter> load_libxlsxwriter(const std::string& soname) {
  // The library binds its own symbols and those of what it pulls in among themselves first: its
  // thousands of symbol lookups (most of them libcrypto's) then skip the program's libraries.
  runtime::Result<runtime::SharedLibrary> library =
      runtime::SharedLibrary::open(soname, "libxlsxwriter", runtime::SharedLibrary::kOwnSymbolsFirst);
  if (!library) return library.status();
  LibXlsxWriter table;
  for (const runtime::Status& bound : {
           library->bind("format_set_bold", table.format_set_bold),
           library->bind("format_set_bottom", table.format_set_bottom),
           library->bind("format_set_font_size", table.format_set_font_size),
           library->bind("format_set_num_format", table.format_set_num_format),
           library->bind("workbook_add_format", table.workbook_add_format),
           library->bind("workbook_add_worksheet", table.workbook_add_worksheet),
           library->bind("workbook_close", table.workbook_close),
           library->bind("workbook_new_opt", table.workbook_new_opt),
           library->bind("workbook_set_properties", table.workbook_set_properties),
           library->bind("worksheet_freeze_panes", table.worksheet_freeze_panes),
           library->bind("worksheet_set_column", table.worksheet_set_column),
           library->bind("worksheet_write_blank", table.worksheet_write_blank),
           library->bind("worksheet_write_datetime", table.worksheet_write_datetime),
           library->bind("worksheet_write_number", table.worksheet_write_number),
           library->bind("worksheet_write_string", table.worksheet_write_string),
       }) {
    if (!bound) return bound;
  }
  return table;
}

void start_loading_libxlsxwriter() {
  // The load runs once whoever starts it: a caller of libxlsxwriter() meanwhile waits for it.
  // The future is kept to the end of the process, whose exit then waits for a load under way.
  static const std::future<void> load = []() -> std::future<void> {
    try {
      return runtime::start_worker_thread([] { (void)loaded(); });
    } catch (const std::system_error&) {
      return {};  // no thread to be had: loaded when first asked for
    }
  }();
}

runtime::Result<const LibXlsxWriter*> libxlsxwriter() {
  if (!loaded()) return loaded().status();
  return &*loaded();
}

}  // namespace appdata::delivery

// libxlsxwriter's functions as the export calls them, by their own names.
#define VOSKA_XLSX_CALL extern "C" __attribute__((visibility("hidden")))

VOSKA_XLSX_CALL lxw_workbook* workbook_new_opt(const char* filename, lxw_workbook_options* options) {
  if (!appdata::delivery::libxlsxwriter()) return nullptr;
  return appdata::delivery::xlsx().workbook_new_opt(filename, options);
}
VOSKA_XLSX_CALL lxw_error workbook_close(lxw_workbook* workbook) { return appdata::delivery::xlsx().workbook_close(workbook); }
VOSKA_XLSX_CALL lxw_error workbook_set_properties(lxw_workbook* workbook, lxw_doc_properties* properties) {
  return appdata::delivery::xlsx().workbook_set_properties(workbook, properties);
}
VOSKA_XLSX_CALL lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
  return appdata::delivery::xlsx().workbook_add_worksheet(workbook, sheetname);
}
VOSKA_XLSX_CALL lxw_format* workbook_add_format(lxw_workbook* workbook) {
  return appdata::delivery::xlsx().workbook_add_format(workbook);
}
VOSKA_XLSX_CALL void format_set_bold(lxw_format* format) { appdata::delivery::xlsx().format_set_bold(format); }
VOSKA_XLSX_CALL void format_set_bottom(lxw_format* format, uint8_t style) {
  appdata::delivery::xlsx().format_set_bottom(format, style);
}
VOSKA_XLSX_CALL void format_set_font_size(lxw_format* format, double size) {
  appdata::delivery::xlsx().format_set_font_size(format, size);
}
VOSKA_XLSX_CALL void format_set_num_format(lxw_format* format, const char* num_format) {
  appdata::delivery::xlsx().format_set_num_format(format, num_format);
}
VOSKA_XLSX_CALL void worksheet_freeze_panes(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col) {
  appdata::delivery::xlsx().worksheet_freeze_panes(worksheet, row, col);
}
VOSKA_XLSX_CALL lxw_error worksheet_set_column(lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col,
                                               double width, lxw_format* format) {
  return appdata::delivery::xlsx().worksheet_set_column(worksheet, first_col, last_col, width, format);
}
VOSKA_XLSX_CALL lxw_error worksheet_write_blank(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                                lxw_format* format) {
  return appdata::delivery::xlsx().worksheet_write_blank(worksheet, row, col, format);
}
VOSKA_XLSX_CALL lxw_error worksheet_write_datetime(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                                   lxw_datetime* datetime, lxw_format* format) {
  return appdata::delivery::xlsx().worksheet_write_datetime(worksheet, row, col, datetime, format);
}
VOSKA_XLSX_CALL lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                                 lxw_format* format) {
  return appdata::delivery::xlsx().worksheet_write_number(worksheet, row, col, number, format);
}
VOSKA_XLSX_CALL lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                                 const char* string, lxw_format* format) {
  return appdata::delivery::xlsx().worksheet_write_string(worksheet, row, col, string, format);
}
