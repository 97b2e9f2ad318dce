// libxlsxwriter, loaded by the program when a run first writes a spreadsheet rather than at
// every start: with OpenSSL's libcrypto and minizip, which it pulls in, its symbols took the
// dynamic loader some 5 million instructions of each start-up, about 40 % of `voska --version`.
// A run starts the load on a thread of its own as soon as it has its output device
// (start_loading_libxlsxwriter), so that the workbook's thread finds it loaded.
//
// The export calls libxlsxwriter's functions by their own names: this room defines those it
// uses (libxlsxwriter.cpp), each a call through the table of the loaded library, so the
// export reads as plain libxlsxwriter code and a function it starts to use without adding it
// here fails the link. The definitions are hidden: the loaded library never sees them.
#pragma once

#include <xlsxwriter.h>

#include <string>

#include "runtime/core/status.h"

namespace appdata::delivery {

inline constexpr const char* kLibXlsxWriterName = "libxlsxwriter.so.4";

// The functions of libxlsxwriter that the export calls.
struct LibXlsxWriter {
  decltype(&::format_set_bold) format_set_bold = nullptr;
  decltype(&::format_set_bottom) format_set_bottom = nullptr;
  decltype(&::format_set_font_size) format_set_font_size = nullptr;
  decltype(&::format_set_num_format) format_set_num_format = nullptr;
  decltype(&::workbook_add_format) workbook_add_format = nullptr;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
  decltype(&::workbook_close) workbook_close = nullptr;
  decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
  decltype(&::workbook_set_properties) workbook_set_properties = nullptr;
  decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
  decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
  decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
  decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
  decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
  decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
};

// libxlsxwriter, loaded once per process on first use (several threads may ask at once); an
// error (outcome kUnreachable) that names the missing library or function when it cannot be
// used: "libxlsxwriter no está disponible: falta la biblioteca libxlsxwriter.so.4 (...)".
// workbook_new_opt() returns null until this has succeeded.
runtime::Result<const LibXlsxWriter*> libxlsxwriter();
// Starts loading libxlsxwriter on a thread of its own, once per process, and returns at once:
// a run that will write a spreadsheet calls it before it opens its report, so that the load is
// done, or well under way, when the workbook's thread begins.
void start_loading_libxlsxwriter();
// The same from `soname`, loaded each time it is asked: for tests of a missing library.
runtime::Result<LibXlsxWriter> load_libxlsxwriter(const std::string& soname);

}  // namespace appdata::delivery
