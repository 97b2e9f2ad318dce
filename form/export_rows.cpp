/*
 * Builds the spreadsheet's rows and runs its writing alongside the printing. add_export_row keeps
 * each row in QDATA and, once start_export has opened a stream, pushes it there too. start_export
 * prepares the lists and creates the task that reads the stream; finish_export closes the stream,
 * collects the result and commits it. The task uses this object's lists, title and stream, so they
 * must outlive it.
 */
#include "form/export_rows.h"

#include <filesystem>
#include <future>
#include <system_error>
#include <utility>

#include "appdata/delivery/spreadsheet_export.h"
#include "form/export_columns.h"
#include "form/export_stream.h"
#include "runtime/core/worker_thread.h"
#include "runtime/files/system_error_text.h"

namespace form {
namespace {

constexpr int16_t kColumnLength = 10;

}  // namespace

Qdata::Qdata() {
  // Each reference is bound to this object's own buffer, so loading another row changes what the
  // same references show.
  for (const ExportColumn& column : export_columns()) fields_.push_back(column.field(buffer()));
}

Export::Export(const appdata::RunSession& session, const schedule::Qli& QLI, const Loc& LOC, const ReportVariables& RPT)
    : session_(session), QLI_(QLI), LOC_(LOC), RPT_(RPT) {}

void Export::add_export_row() {
  QDATA.clear_buffer();
  const ExportSources from{session_.MSP, LOC_, QLI_, RPT_};
  for (const ExportColumn& column : export_columns()) column.fill(QDATA.buffer(), from);
  QDATA.append();
  // Before start_export there is no stream: the row stays in QDATA alone and start_export pushes
  // it later.
  if (stream_) stream_->push(QDATA.buffer());
}

runtime::Result<std::string> Export::base_name() const {
  const std::string process(session_.PVT.PROCESO.clipped());
  // An empty code would leave no file name, while a slash or a dot name would point to another
  // folder or to a folder itself.
  if (process.empty() || process == "." || process == ".." || process.find('/') != std::string::npos) {
    return runtime::Status::error("El código de proceso «" + process +
                                  "» no sirve como nombre de la hoja de cálculo");
  }
  if (!session_.export_folder.empty()) return (std::filesystem::path(session_.export_folder) / process).string();
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) {
    return runtime::Status::error("No se pudo leer la carpeta actual: " + runtime::files::system_error_text(error.value()));
  }
  return directory.string() + "/" + process;
}

void Export::start_export() {
  if (pending_.valid()) {  // a workbook started and never finished: ended and dropped first
    // Closing comes first because the old writer may be blocked in load_row, and dropping its
    // future may wait for it.
    stream_->close();
    pending_ = {};
  }
  refused_ = runtime::Status::ok();
  Q_FIELDPAR.empty();
  std::string fields;
  // With 17 columns the text runs "1,2," and so on to "17,", with a trailing comma; a second
  // record holds only ";".
  for (size_t n = 1; n <= export_columns().size(); ++n) fields += std::to_string(n) + ",";
  Q_FIELDPAR.FIELDPAR = fields;
  Q_FIELDPAR.append();
  Q_FIELDPAR.FIELDPAR = ";";
  Q_FIELDPAR.append();

  QHL.empty();
  int16_t id = 0;
  for (const ExportColumn& column : export_columns()) {
    QHL.ID = ++id;
    QHL.NOMBRE = column.title;
    QHL.LONGITUD = kColumnLength;
    QHL.PICT = column.picture;
    QHL.append();
  }

  title = "Formato de Libranza VOSKA";
  runtime::Result<std::string> base = base_name();
  if (!base) {
    refused_ = base.status();
    return;
  }
  // The rows appended so far start the stream; add_export_row hands on the others.
  stream_ = std::make_unique<ExportStream>();
  for (size_t row = 1; QDATA.get(row); ++row) stream_->push(QDATA.buffer());
  const auto write = [this, base = std::move(*base)] {
    return appdata::delivery::write_spreadsheet(QHL, *stream_, Q_FIELDPAR, 0, base, title.view(),
                                                session_.scratch_folder);
  };
  if (!session_.threads_of_its_own) {
    // The deferred task runs inside pending_.get(), after finish_export has closed the stream, so
    // load_row finds the rows already there and never blocks.
    pending_ = std::async(std::launch::deferred, write);  // written on this thread when waited for
    return;
  }
  try {
    pending_ = runtime::start_worker_thread(write);
  } catch (const std::system_error&) {
    pending_ = std::async(std::launch::deferred, write);  // no thread to be had: written when waited for
  }
}

Export::~Export() {
  // A workbook still being written waits for rows: it gets none, ends, and is dropped.
  if (stream_) stream_->close();
}

void Export::end_export_rows() {
  if (stream_) stream_->close();
}

runtime::Status Export::finish_export() {
  // The future is invalid when start_export refused the name, was never called, or its result was
  // already taken by get().
  if (!pending_.valid()) return refused_.is_ok() ? runtime::Status::error("La hoja de cálculo no se empezó") : refused_;
  stream_->close();
  runtime::Result<appdata::delivery::WrittenSpreadsheet> written = pending_.get();
  // The stream can go only now, since the task read from it until get() returned.
  stream_.reset();
  if (!written) return written.status();
  return written->commit();
}

runtime::Status Export::export_schedule() {
  start_export();
  return finish_export();
}

}  // namespace form
