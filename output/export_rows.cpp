/*
 * Turns the loan's schedule into a workbook of 17 columns, written in the background while rows
 * are still being added. A row is kept in QDATA and, once start_export has made the stream, also
 * pushed to it; rows added before that are pushed by start_export itself. end_export_rows marks
 * the end of the rows, and finish_export waits for the writer and commits the file. A file name
 * that cannot be used is remembered in refused_ and reported by finish_export.
 */
#include "output/export_rows.h"

#include <filesystem>
#include <future>
#include <system_error>
#include <utility>

#include "appdata/output/spreadsheet_export.h"
#include "output/export_stream.h"
#include "runtime/core/worker_thread.h"
#include "runtime/files/system_error_text.h"
#include "runtime/values/picture.h"

namespace output {
namespace {

// Any code other than "@d6." gets the amount picture, so a further picture needs its own case
// here.
const runtime::Picture& picture(std::string_view code) {
  // Parsed once per picture; the pictures are this file's own and always valid.
  static const runtime::Picture date = *runtime::Picture::parse("@d6.");
  static const runtime::Picture amount = *runtime::Picture::parse("@n-12b");
  if (code == "@d6.") return date;
  return amount;
}

struct ColumnDefinition {
  const char* title;
  const char* picture;
};

// Column n describes field n of a QDATA row.
constexpr ColumnDefinition kColumns[] = {
    {"Empleado", "@s20"},       {"Nombre", "@s35"},     {"N_prestamo", "@s20"},     {"Inicio", "@d6."},
    {"Valor", "@n-12b"},        {"Valor A Pagar", "@n-12b"}, {"Periodo", "@n03"},   {"Fecha", "@d6."},
    {"Capital", "@n-12b"},      {"Capitalizable", "@n-12b"}, {"Intereses", "@n-11b"}, {"Cuota", "@n-12b"},
    {"Saldo", "@n-12b"},        {"Seguro", "@n11"},     {"Pagado", "@s1"},          {"Concepto", "@s4"},
    {"Descripcion", "@s20"},
};
constexpr int16_t kColumnLength = 10;

}  // namespace

Qdata::Qdata() {
  using appdata::long_field;
  using appdata::real_field;
  using appdata::text_field;
  // The order must match kColumns and the numbers 1 to 17 in start_export: V_K is ninth here, as
  // "Capital" is ninth there.
  fields_ = {
      text_field("EMPLEADO", EMPLEADO), text_field("APENMB", APENMB),       text_field("N_PRESTAMO", N_PRESTAMO),
      text_field("F_INICIO", F_INICIO), real_field("VALOR", VALOR),         text_field("VALORPAGAR", VALORPAGAR),
      long_field("CPERIODO", CPERIODO), text_field("FECHA", FECHA),         real_field("V_K", V_K),
      real_field("V_KC", V_KC),         real_field("V_I", V_I),             real_field("CUOTA", CUOTA),
      real_field("SALDO", SALDO),       real_field("V_S", V_S),             text_field("PAGADO", PAGADO),
      text_field("CONCEPTO", CONCEPTO), text_field("DESCRIPCION", DESCRIPCION),
  };
}

Export::Export(const appdata::RunSession& session, const schedule::Qli& QLI, const Loc& LOC, const ReportVariables& RPT)
    : session_(session), QLI_(QLI), LOC_(LOC), RPT_(RPT) {}

// Reads the loan, schedule, working and report variables as they stand, so the caller sets them
// for the row before calling.
void Export::add_export_row() {
  const appdata::LoanMaster& MSP = session_.MSP;
  QDATA.clear_buffer();
  QDATA.EMPLEADO = MSP.EMPLEADO.view();
  QDATA.APENMB = LOC_.APELLNOMB.clipped();
  QDATA.N_PRESTAMO = MSP.N_PRESTAMO.view();
  QDATA.F_INICIO = picture("@d6.").format(MSP.F_INICIO);
  QDATA.VALOR = MSP.VALOR;
  QDATA.VALORPAGAR = picture("@n-12b").format(RPT_.VALOR);
  QDATA.CPERIODO = RPT_.CPERIODO;
  QDATA.FECHA = QLI_.FECHA.view();
  QDATA.V_K = QLI_.V_K.real();
  QDATA.V_KC = QLI_.V_KC;
  QDATA.V_I = QLI_.V_I.real();
  QDATA.CUOTA = RPT_.CUOTA;
  QDATA.SALDO = QLI_.SALDO;
  QDATA.V_S = QLI_.V_S.real();
  QDATA.PAGADO = QLI_.PAGADO.view();
  QDATA.CONCEPTO = QLI_.CONCEPTO.view();
  QDATA.DESCRIPCION = LOC_.DESCRIPCION.view();
  QDATA.append();
  if (stream_) stream_->push(QDATA.buffer());
}

// A PROCESO of TRMB with the export folder /out gives /out/TRMB; with no folder set, the current
// directory takes its place. No file ending is added here.
runtime::Result<std::string> Export::base_name() const {
  const std::string process(session_.PVT.PROCESO.clipped());
  // These names would point at a folder or outside the chosen one: joining a path that begins with
  // '/' drops the folder before it.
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
    stream_->close();
    pending_ = {};
  }
  refused_ = runtime::Status::ok();
  Q_FIELDPAR.empty();
  Q_FIELDPAR.FIELDPAR = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,";
  Q_FIELDPAR.append();
  Q_FIELDPAR.FIELDPAR = ";";
  Q_FIELDPAR.append();

  QHL.empty();
  int16_t id = 0;
  for (const ColumnDefinition& column : kColumns) {
    // Numbers start at 1, so "Empleado" is 1 and "Descripcion" 17, as FIELDPAR lists them.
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
  // Captures this and reads the queues, the title and the stream through it, so the Export must
  // stay in place, and these members unchanged, until the writer has ended.
  const auto write = [this, base = std::move(*base)] {
    return appdata::write_spreadsheet(QHL, *stream_, Q_FIELDPAR, 0, base, title.view());
  };
  try {
    pending_ = runtime::start_worker_thread(write);
  } catch (const std::system_error&) {
    // The lambda is const, so the failed attempt cannot have moved the base name out of it.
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

// Gives the result once: get() leaves pending_ invalid, so a second call without a new start
// returns an error.
runtime::Status Export::finish_export() {
  if (!pending_.valid()) return refused_.is_ok() ? runtime::Status::error("La hoja de cálculo no se empezó") : refused_;
  // Closed before get(): the writer waits for rows until then, and a deferred one runs inside
  // get() on this very thread, where nobody could close the stream any more.
  stream_->close();
  runtime::Result<appdata::WrittenSpreadsheet> written = pending_.get();
  // Only after get(), since the writer reads the stream until it returns.
  stream_.reset();
  if (!written) return written.status();
  return written->commit();
}

runtime::Status Export::export_schedule() {
  start_export();
  return finish_export();
}

}  // namespace output
