#include "appdata/delivery/spreadsheet_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/leftovers.h"
#include "runtime/core/run_clock.h"
#include "runtime/core/stderr_capture.h"
#include "runtime/files/file_replacement.h"
#include "runtime/files/system_error_text.h"
#include "runtime/values/dates.h"
#include "runtime/values/picture.h"
#include "runtime/values/printable.h"
#include "runtime/values/text.h"

namespace appdata::delivery {
namespace {

using runtime::Picture;
using runtime::Status;

constexpr double kMaxColumnWidth = 80;
constexpr int kFirstDateYear = 1900;  // a workbook's dates begin in 1900

// The field numbers of the field list, 1-based; every field when the list is empty.
runtime::Result<std::vector<size_t>> listed_fields(QFieldPar& list, size_t field_count) {
  std::vector<size_t> numbers;
  for (size_t i = 1; i <= list.count(); ++i) {
    list.get(i);
    std::string_view text = list.FIELDPAR.clipped();
    if (runtime::trim(text) == ";") break;
    while (!text.empty()) {
      const size_t comma = text.find(',');
      std::string_view token = runtime::trim(text.substr(0, comma));
      text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
      if (token.empty()) continue;
      size_t n = 0;
      auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
      if (ec != std::errc() || end != token.data() + token.size() || n < 1 || n > field_count) {
        return Status::error("La lista de campos nombra un campo que no existe: «" + std::string(token) + "»");
      }
      numbers.push_back(n);
    }
  }
  if (numbers.empty()) {
    for (size_t n = 1; n <= field_count; ++n) numbers.push_back(n);
  }
  return numbers;
}

std::string number_format(const Picture& picture) {
  const int decimals = picture.decimals();
  if (picture.zero_fill()) {
    const size_t fraction = decimals > 0 ? static_cast<size_t>(decimals) + 1 : 0;
    const size_t whole = picture.width() > fraction ? picture.width() - fraction : 1;
    std::string format(whole, '0');
    if (decimals > 0) format += "." + std::string(static_cast<size_t>(decimals), '0');
    return format;
  }
  std::string format = "#,##0";
  if (decimals > 0) format += "." + std::string(static_cast<size_t>(decimals), '0');
  return format;
}

// The date format that shows a date as the picture does: "@d6." is dd.mm.yyyy.
std::string date_format(const Picture& picture) {
  const std::string sep(1, picture.separator());
  return picture.date_order() == Picture::DateOrder::kMonthFirst ? "mm" + sep + "dd" + sep + "yyyy"
                                                                  : "dd" + sep + "mm" + sep + "yyyy";
}

// The time format that shows a time as the picture does: "@t4." is hh.mm.ss.
std::string time_format(const Picture& picture) {
  const std::string sep(1, picture.separator());
  return picture.with_seconds() ? "hh" + sep + "mm" + sep + "ss" : "hh" + sep + "mm";
}

// One exported column: its field, title, picture and cell format.
struct Column {
  const FieldRef* field = nullptr;
  std::string title;
  std::optional<Picture> picture;
  lxw_format* format = nullptr;
  double width = 0;
};

std::string cell_text(const FieldRef& field) { return std::string(runtime::clip(field.view_text(field.member))); }

double field_number(const FieldRef& field) {
  switch (field.kind) {
    case FieldKind::kReal: return *static_cast<const double*>(field.member);
    case FieldKind::kDate: return *static_cast<const runtime::DayNumber*>(field.member);
    case FieldKind::kLong: return *static_cast<const int32_t*>(field.member);
    case FieldKind::kText: break;
  }
  return 0;
}

// The day number a field holds under a date picture: a formatted date or plain digits.
std::optional<runtime::DayNumber> field_day(const FieldRef& field, const Picture& picture) {
  double day = 0;
  if (field.kind == FieldKind::kText) {
    const std::string text = cell_text(field);
    if (std::optional<double> read = picture.read(text); read && !runtime::is_blank(text)) {
      day = *read;
    } else {
      std::string_view digits = runtime::trim(text);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), day);
      if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    }
  } else {
    day = field_number(field);
  }
  if (day < runtime::day_number(1, 1, 1) || day > runtime::day_number(9999, 12, 31)) return std::nullopt;
  return static_cast<runtime::DayNumber>(day);
}

// The number a field shows under a number picture, rounded as the picture rounds it, so the
// cell holds what the form shows; nullopt when a text is no number of it.
std::optional<double> field_value(const FieldRef& field, const Picture& picture) {
  if (field.kind != FieldKind::kText) return picture.rounded(field_number(field));
  return picture.read(cell_text(field));
}

lxw_error write_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& text, lxw_format* format) {
  // A control character (a NUL would even cut the text) has no place in the sheet's XML.
  const std::string shown(runtime::clip(runtime::printable_text(text)));
  if (runtime::is_blank(shown)) return worksheet_write_blank(sheet, row, col, format);
  return worksheet_write_string(sheet, row, col, shown.c_str(), format);
}

lxw_error write_cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Column& column) {
  const FieldRef& field = *column.field;
  if (!column.picture) {
    if (field.kind == FieldKind::kText) return write_text(sheet, row, col, cell_text(field), column.format);
    return worksheet_write_number(sheet, row, col, field_number(field), column.format);
  }
  const Picture& picture = *column.picture;
  switch (picture.kind()) {
    case Picture::Kind::kNumber: {
      std::optional<double> value = field_value(field, picture);
      if (!value) return write_text(sheet, row, col, cell_text(field), column.format);
      if (*value == 0 && picture.blank_when_zero()) return worksheet_write_blank(sheet, row, col, column.format);
      return worksheet_write_number(sheet, row, col, *value, column.format);
    }
    case Picture::Kind::kDate: {
      std::optional<runtime::DayNumber> day = field_day(field, picture);
      if (!day) {
        return field.kind == FieldKind::kText ? write_text(sheet, row, col, cell_text(field), column.format)
                                              : worksheet_write_blank(sheet, row, col, column.format);
      }
      const runtime::Ymd ymd = runtime::ymd_of(*day);
      if (ymd.year < kFirstDateYear) {
        return worksheet_write_string(sheet, row, col, picture.format(*day).c_str(), column.format);
      }
      lxw_datetime when = {ymd.year, ymd.month, ymd.day, 0, 0, 0};
      return worksheet_write_datetime(sheet, row, col, &when, column.format);
    }
    case Picture::Kind::kTime: {
      std::optional<double> ticks =
          field.kind == FieldKind::kText ? picture.read(cell_text(field)) : std::optional<double>(field_number(field));
      if (!ticks || *ticks < 1) return worksheet_write_blank(sheet, row, col, column.format);
      return worksheet_write_number(sheet, row, col, (*ticks - 1) / runtime::kTicksPerDay, column.format);
    }
    case Picture::Kind::kText:
    case Picture::Kind::kPattern:
      if (field.kind == FieldKind::kText) return write_text(sheet, row, col, cell_text(field), column.format);
      if (picture.kind() == Picture::Kind::kPattern) {
        return worksheet_write_string(sheet, row, col, picture.format(field_number(field)).c_str(), column.format);
      }
      return worksheet_write_number(sheet, row, col, field_number(field), column.format);
  }
  return LXW_NO_ERROR;
}

// A sheet name from the title: at most 31 characters, none of those a workbook forbids.
std::string sheet_name(std::string_view title) {
  const std::string shown = runtime::printable_text(title);
  std::string name(runtime::first_chars(runtime::trim(shown), 31));
  for (char& c : name) {
    if (std::strchr("[]:*?/\\", c) != nullptr) c = ' ';
  }
  name = std::string(runtime::trim(name));
  while (!name.empty() && name.front() == '\'') name.erase(0, 1);
  while (!name.empty() && name.back() == '\'') name.pop_back();
  return name.empty() ? "Hoja1" : name;
}

// Creates an empty file of a fresh name beside `target`; the name, or an error.
// libxlsxwriter's failure in Spanish: what it was doing and, when the system said why, the
// cause (a full disk, a file size limit); never the library's English text.
std::string workbook_error_text(lxw_error error) {
  const int cause = errno;
  std::string text;
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "no hay memoria suficiente";
    case LXW_ERROR_CREATING_XLSX_FILE: text = "no se pudo crear el archivo"; break;
    case LXW_ERROR_CREATING_TMPFILE: text = "no se pudo crear un archivo temporal"; break;
    case LXW_ERROR_READING_TMPFILE: text = "no se pudo leer un archivo temporal"; break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: text = "no se pudo escribir el archivo"; break;
    default: return "la biblioteca de hojas de cálculo falló (código " + std::to_string(static_cast<int>(error)) + ")";
  }
  return cause != 0 ? text + ": " + runtime::files::system_error_text(cause) : text;
}

// Removes the library's folder made for one workbook, with anything it left there, on every
// way out of the writing (nothing for a folder of the caller's: `path` empty).
struct ScratchFolder {
  const std::string& path;
  ~ScratchFolder() {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

Status write_workbook(const std::string& path, Qhl& definitions, ExportRows& rows, const std::vector<size_t>& numbers,
                      std::string_view title, const std::string& target, const std::string& given_scratch) {
  // The library tells the failures of its file operations (making the workbook, closing it,
  // which writes the file) in English on stderr as they happen: kept, and told after the run's
  // own message, on its line.
  std::string library_text;
  const auto library_file_call = [&](auto call) {
    const runtime::StderrCapture capture;
    auto result = call();
    const int cause = errno;  // the system's reason, which workbook_error_text tells
    if (const std::string text = capture.text(); !text.empty()) {
      library_text += (library_text.empty() ? "" : "; ") + runtime::printable_text(text);
    }
    errno = cause;
    return result;
  };
  const auto failed = [&](const std::string& cause) {
    return Status::error("No se pudo escribir la hoja de cálculo " + target + ": " + cause +
                         (library_text.empty() ? "" : " (libxlsxwriter: " + library_text + ")"));
  };
  // Each row goes to the file once the next begins, so that a long loan's sheet takes no more
  // memory than a short one's; the texts are then written in their cells (inline strings)
  // rather than in a table of shared strings, which readers show the same.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  // The library's own temporary files go into a folder of the run's, registered before it is
  // made, so that a second signal removes them however early it comes: the caller's, or one
  // made for this workbook. Workbooks written on several threads at once in folders of their
  // own never wait on one another's files in one shared folder.
  runtime::Leftover scratch_leftover;
  std::string own_scratch;
  if (given_scratch.empty()) {
    const char* tmpdir = std::getenv("TMPDIR");
    own_scratch = runtime::make_leftover_folder(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp", "voska-hoja-",
                                                scratch_leftover);
    if (own_scratch.empty()) {
      return failed("no se pudo crear su carpeta temporal: " + runtime::files::system_error_text(errno));
    }
  }
  const ScratchFolder scratch_removed{own_scratch};
  const std::string& scratch = given_scratch.empty() ? own_scratch : given_scratch;
  options.tmpdir = const_cast<char*>(scratch.c_str());
  lxw_workbook* workbook = library_file_call([&] { return workbook_new_opt(path.c_str(), &options); });
  if (workbook == nullptr) return failed("no se pudo iniciar el libro");
  // Dated by the run's moment, not by the clock at writing, so that one loan at one moment
  // always gives the same bytes.
  lxw_doc_properties properties{};
  properties.created = static_cast<time_t>(runtime::run_moment().seconds);
  workbook_set_properties(workbook, &properties);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheet_name(title).c_str());
  lxw_format* title_format = workbook_add_format(workbook);
  format_set_bold(title_format);
  format_set_font_size(title_format, 12);
  lxw_format* header_format = workbook_add_format(workbook);
  format_set_bold(header_format);
  format_set_bottom(header_format, LXW_BORDER_THIN);

  const std::span<const FieldRef> fields = rows.row_fields();
  std::vector<Column> columns;
  // One format object per distinct number format: the library finds the style of a cell
  // quickly only for the first object of each style, and seeks every copy's anew at each cell.
  std::map<std::string, lxw_format*> formats;
  for (size_t k = 0; k < numbers.size(); ++k) {
    Column column;
    column.field = &fields[numbers[k] - 1];
    column.title = std::string(column.field->name);
    double length = 10;
    if (definitions.get(k + 1)) {
      column.title = std::string(definitions.NOMBRE.clipped());
      length = std::max<double>(1, definitions.LONGITUD);
      std::string_view code = runtime::trim(definitions.PICT.view());
      if (!code.empty()) {
        runtime::Result<Picture> picture = Picture::parse(code);
        if (!picture) {
          workbook_close(workbook);
          return failed("la columna " + std::to_string(k + 1) + " tiene un formato desconocido «" +
                        std::string(code) + "»");
        }
        column.picture = *picture;
      }
    }
    if (column.picture) {
      std::string format;
      switch (column.picture->kind()) {
        case Picture::Kind::kNumber: format = number_format(*column.picture); break;
        case Picture::Kind::kDate: format = date_format(*column.picture); break;
        case Picture::Kind::kTime: format = time_format(*column.picture); break;
        case Picture::Kind::kText:
        case Picture::Kind::kPattern: format = "@"; break;
      }
      lxw_format*& shared = formats[format];
      if (shared == nullptr) {
        shared = workbook_add_format(workbook);
        format_set_num_format(shared, format.c_str());
      }
      column.format = shared;
      length = static_cast<double>(column.picture->width());
    }
    column.width = std::min(kMaxColumnWidth, std::max(length, static_cast<double>(runtime::char_count(column.title))) + 2);
    columns.push_back(std::move(column));
  }

  lxw_error error = LXW_NO_ERROR;
  const auto keep = [&](lxw_error e) {
    if (error == LXW_NO_ERROR) error = e;
  };
  keep(worksheet_write_string(sheet, 0, 0, runtime::printable_text(runtime::clip(title)).c_str(), title_format));
  for (size_t k = 0; k < columns.size(); ++k) {
    const auto col = static_cast<lxw_col_t>(k);
    keep(worksheet_set_column(sheet, col, col, columns[k].width, columns[k].format));
    keep(write_text(sheet, 1, col, columns[k].title, header_format));
  }
  worksheet_freeze_panes(sheet, 2, 0);
  // Each row as it loads: a list's rows, or rows that arrive as they are made (ExportRows).
  for (size_t r = 1; error == LXW_NO_ERROR && rows.load_row(r); ++r) {
    const auto row = static_cast<lxw_row_t>(r + 1);
    for (size_t k = 0; k < columns.size(); ++k) keep(write_cell(sheet, row, static_cast<lxw_col_t>(k), columns[k]));
  }
  if (error != LXW_NO_ERROR) {
    workbook_close(workbook);
    return failed(workbook_error_text(error));
  }
  errno = 0;
  const lxw_error closed = library_file_call([&] { return workbook_close(workbook); });
  if (closed != LXW_NO_ERROR) return failed(workbook_error_text(closed));
  return Status::ok();
}

}  // namespace

WrittenSpreadsheet::WrittenSpreadsheet(runtime::files::FileReplacement file, std::string target)
    : file_(std::move(file)), target_(std::move(target)) {}

Status WrittenSpreadsheet::commit() {
  if (Status done = file_.commit(); !done) {
    return Status::error("No se pudo escribir la hoja de cálculo " + target_ + ": " + done.message());
  }
  return Status::ok();
}

runtime::Result<WrittenSpreadsheet> write_spreadsheet(Qhl& columns, ExportRows& rows, QFieldPar& fields,
                                                      int16_t options, std::string_view base_name,
                                                      std::string_view title, const std::string& scratch) {
  std::string target = std::string(runtime::clip(base_name)) + ".xlsx";
  if (options != 0) {
    return Status::error("La hoja de cálculo " + target + " pide una opción de exportación desconocida (" +
                         std::to_string(options) + ")");
  }
  runtime::Result<std::vector<size_t>> numbers = listed_fields(fields, rows.row_fields().size());
  if (!numbers) return Status::error("No se pudo escribir la hoja de cálculo " + target + ": " + numbers.message());
  // libxlsxwriter writes the workbook by name: into the replacement's file beside the target.
  runtime::Result<runtime::files::FileReplacement> sheet = runtime::files::FileReplacement::begin(target);
  if (!sheet) return Status::error("No se pudo escribir la hoja de cálculo " + target + ": " + sheet.message());
  if (Status written = write_workbook(sheet->temporary_path(), columns, rows, *numbers, title, target, scratch);
      !written) {
    return written;
  }
  return WrittenSpreadsheet(std::move(*sheet), std::move(target));
}

Status WINEXPEXCEL(Qhl& columns, ExportRows& rows, QFieldPar& fields, int16_t options, std::string_view base_name,
                   std::string_view title) {
  runtime::Result<WrittenSpreadsheet> written = write_spreadsheet(columns, rows, fields, options, base_name, title);
  if (!written) return written.status();
  return written->commit();
}

}  // namespace appdata::delivery

// libxlsxwriter dates each workbook (its properties and the entries of its zip) through
// gmtime(), whose result the C library keeps in one buffer for the whole process: two
// workbooks written on two threads would write and read that buffer at once. The program's own
// gmtime, which the library's call binds to ahead of the C library's, keeps the result per
// thread, so every workbook may be written on a thread of its own. Nothing in the program keeps
// the result of a call past the next one on the same thread, as the C library's allows. The
// result cannot be the run session's: the C library's interface hands no session to gmtime().
extern "C" __attribute__((visibility("default"))) std::tm* gmtime(const std::time_t* seconds) noexcept {
  thread_local std::tm parts{};
  return gmtime_r(seconds, &parts);
}
