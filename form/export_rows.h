// The spreadsheet export of the form: the row list QDATA, one row per installment band
// printed, and the export step that hands it with its column definitions QHL, its field
// list Q_FIELDPAR and its title to the application's export (appdata::delivery::WINEXPEXCEL).
//
// Per call, on the procedure's thread; the lists are released with the object.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "appdata/delivery/export_lists.h"
#include "appdata/delivery/spreadsheet_export.h"
#include "appdata/run_session.h"
#include "form/export_row.h"
#include "form/form_state.h"
#include "form/report_variables.h"
#include "runtime/core/status.h"
#include "runtime/lists/list.h"
#include "schedule/installments.h"

namespace form {

class ExportStream;

// QDATA: rows appended in printing order; its buffer's fields described for the export.
class Qdata : public runtime::List<QdataRow>, public appdata::delivery::ExportRows {
 public:
  Qdata();
  Qdata(const Qdata&) = delete;  // the field table points into this object
  Qdata& operator=(const Qdata&) = delete;

  size_t row_count() const override { return count(); }
  bool load_row(size_t position) override { return get(position); }
  std::span<const appdata::FieldRef> row_fields() const override { return fields_; }

 private:
  std::vector<appdata::FieldRef> fields_;
};

class Export {
 public:
  // Reads the row buffer of `QLI`, `LOC`, `RPT` and the session's MSP, PVT and export folder.
  Export(const appdata::RunSession& session, const schedule::Qli& QLI, const Loc& LOC, const ReportVariables& RPT);

  // Appends to QDATA what the installment band has just printed.
  void add_export_row();
  // Fills QHL, Q_FIELDPAR and the title and writes the spreadsheet "<export folder>/
  // <PVT:PROCESO>.xlsx". A failure is returned for the caller to show; nothing is half written.
  runtime::Status export_schedule();
  // export_schedule in two halves, so that the workbook is written while the form prints and
  // its pages are delivered: the first starts writing it on a thread of its own, with the rows
  // of QDATA so far and then each row add_export_row appends (the lists other than QDATA are
  // not touched until the second); the second ends the rows, waits for the workbook and puts
  // it in its place. A session without threads of its own (a batch's worker) writes the whole
  // workbook in the second, on the caller's thread. A workbook never put in its place is removed with this object.
  void start_export();
  // No row follows (the form is printed): the workbook is finished while the pages are
  // delivered. finish_export ends the rows too.
  void end_export_rows();
  runtime::Status finish_export();
  ~Export();

  // The file base name: the session's export folder (the current directory when none is
  // set), "/", and PVT:PROCESO without trailing blanks. A process code that would leave the
  // folder is refused.
  runtime::Result<std::string> base_name() const;

  Qdata QDATA;
  appdata::delivery::Qhl QHL;
  appdata::delivery::QFieldPar Q_FIELDPAR;
  runtime::String<100> title;

 private:
  const appdata::RunSession& session_;
  const schedule::Qli& QLI_;
  const Loc& LOC_;
  const ReportVariables& RPT_;
  runtime::Status refused_;  // why start_export wrote nothing
  // The rows on their way to the workbook being written, from start_export on.
  std::unique_ptr<ExportStream> stream_;
  // The workbook being written; last, so that it is waited for before the lists it reads go.
  std::future<runtime::Result<appdata::delivery::WrittenSpreadsheet>> pending_;
};

}  // namespace form
