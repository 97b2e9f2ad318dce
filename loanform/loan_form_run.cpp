#include "loanform/loan_form_run.h"

#include <string>
#include <vector>

#include "appdata/delivery/destination_setting.h"
#include "appdata/delivery/output_device.h"
#include "appdata/read_snapshot.h"
#include "appdata/run_session.h"
#include "appdata/table.h"
#include "loanform/lookups.h"
#include "loanform/output_completion.h"
#include "loanform/process_code.h"
#include "loanform/voska.h"
#include "form/report_bindings.h"
#include "form/voska001.h"
#include "runtime/core/interruption.h"
#include "runtime/core/stop.h"
#include "runtime/files/absolute_name.h"
#include "runtime/files/folder_flushes.h"
#include "runtime/printer/printer.h"
#include "runtime/pages/font_lookup.h"
#include "runtime/values/dates.h"

namespace loanform {

using appdata::counted;

namespace {

// The line that tells what a print delivered: the file (by its absolute name) with its pages,
// or the CUPS job.
std::string printed_line(const runtime::printer::Printed& printed) {
  const std::string pages = counted(static_cast<size_t>(printed.pages), "página", "páginas");
  if (!printed.file.empty()) {
    // Named by its format: a queue's print to a file is a PDF.
    const runtime::printer::FileDevice* device = runtime::printer::file_device(printed.device);
    return std::string(device != nullptr ? device->name : runtime::printer::kPdfDevice) + ": " +
           runtime::files::absolute_name(printed.file) + " (" + pages + ")";
  }
  return "Impresión: trabajo " + std::to_string(printed.job_id) + " en la cola " + printed.device + " (" + pages +
         ", " + counted(static_cast<size_t>(printed.copies), "copia", "copias") + ")";
}

// "Aviso: con la fuente Arial de 10 puntos, negrita, no caben en su espacio: Empleado, Vlr Excento."
std::string unfitting_fields_warning(const appdata::OutputSettings& PVT, const std::vector<std::string>& fields) {
  constexpr int32_t kBold = 700;
  runtime::pages::Font chosen;
  chosen.style = PVT.FONTSTYLE;
  std::string font = std::string(PVT.TYPEFACE.clipped()) + " de " + std::to_string(PVT.FONTSIZE) + " puntos";
  if (chosen.weight() >= kBold) font += ", negrita";
  if (chosen.italic()) font += ", cursiva";
  std::string list;
  for (const std::string& field : fields) list += (list.empty() ? "" : ", ") + field;
  return "Aviso: con la fuente " + font + ", no caben en su espacio: " + list + ".";
}

}  // namespace

LoanFormRun::LoanFormRun(appdata::RunSession& session)
    : session_(session), outcome_(session.outcome), windows_(session.windows()) {
  // Set-up, with nothing shown to the user.
  local_response_ = 0;
  counters_.percent = 0;
  LOC_ = std::make_unique<form::Loc>();
  QCP_ = std::make_unique<schedule::Qcp>();
  QLI_ = std::make_unique<schedule::Qli>();
  RPT_ = form::ReportVariables{};
  sql_text_ = std::make_unique<schedule::SqlText>();
  export_ = std::make_unique<form::Export>(session_, *QLI_, *LOC_, RPT_);

  runtime::Result<runtime::report::Layout> layout = form::report_layout();
  if (!layout) runtime::stop(layout.message());
  runtime::report::Bindings bindings;
  form::bind_report(bindings, session_, *QLI_, *LOC_, RPT_);
  runtime::Result<std::unique_ptr<runtime::report::Report>> report =
      runtime::report::Report::create(*layout, std::move(bindings), session_.printer,
                                      session_.font_faces());
  if (!report) runtime::stop(report.message());
  report_ = std::move(*report);
  report_->lend_scratch_folder(session_.scratch_folder);
  report_->set_document_info({"Formato de Libranza " + std::string(session_.MSP.N_PRESTAMO.clipped()),
                              std::string(session_.GLO.EMPRESA.clipped())});

  runtime::window::WindowSystem& windows = windows_;
  counters_.shown_percent = 0;
  progress_window_ = windows.create_progress_window(form::progress_window_layout());
  progress_ = std::make_unique<form::ProgressDisplay>(counters_, *progress_window_, windows);

  preview_queue_ = std::make_unique<runtime::report::PreviewQueue>();
  preview_ = std::make_unique<appdata::delivery::PrintPreviewClass>(windows_);
}

LoanFormRun::~LoanFormRun() = default;

void LoanFormRun::run() {
  try {
    const appdata::ReadSnapshot snapshot(session_);
    run_steps();
  } catch (const runtime::Stopped& halt) {
    outcome_.outcome = halt.outcome();
    outcome_.message = halt.what();
    // A cancel in the progress window may come after the form was made: it delivers nothing.
    if (halt.outcome() == runtime::Outcome::kCancelled) local_response_ = appdata::kResponseCancelled;
  } catch (const std::exception& fault) {
    // Nothing else may leave a call with C linkage; the exit step still runs.
    outcome_.outcome = runtime::Outcome::kFailed;
    outcome_.message = std::string("Error interno: ") + fault.what();
  }
  exit_step();
}

void LoanFormRun::delivery(const runtime::Status& status, bool modal) {
  if (status) return;
  runtime::window::WindowSystem& windows = windows_;
  if (modal) {
    windows.message_box(status.message());
  } else {
    windows.warning(status.message());
  }
  outcome_.delivery_failed(status);
}

void LoanFormRun::run_steps() {
  runtime::window::WindowSystem& windows = windows_;
  appdata::GlobalVariables& GLO = session_.GLO;
  appdata::OutputSettings& PVT = session_.PVT;

  // Lookups: a missing class, employee or payroll type ends the run with its message.
  if (const auto missing = read_class_employee_and_payroll_type(session_)) {
    windows.message_box(*missing);
    outcome_.message = *missing;
    outcome_.message_shown = true;
    return;
  }
  read_payment_form(session_);

  // Output device and printer settings.
  GLO.FECHA = runtime::today();
  GLO.HORA = runtime::time_of_day();
  PVT.PROCESO = kProcessCode;
  appdata::delivery::O_GETDEV(session_);
  // A signal during the dialog cancels it; the run ends as interrupted, not as cancelled.
  runtime::check_interruption();
  if (PVT.PROCESO.blank()) return;
  local_response_ = appdata::kResponseCancelled;
  session_.GLOBALREQUEST = 0;
  session_.GLOBALRESPONSE = 0;
  apply_printer_settings();

  // Every file the run writes is flushed before it takes its name; the folders those names are
  // in, once each at the end of the run (the document's, the page copies' and the
  // spreadsheet's are usually one).
  runtime::files::FolderFlushes folders;

  // Progress window and report.
  progress_->start_phase(appdata::records(session_.MSP));
  open_progress_and_report();

  // The spreadsheet is begun on a thread of its own (the library loaded, the workbook and its
  // header made) while the schedule is built, then written while the form prints and its pages
  // are delivered, each row as its band prints; it takes its place after the pages. A session
  // without threads of its own (a batch's worker) writes it whole there, on its thread.
  export_->start_export();

  // Schedule, printing and completion.
  schedule::Schedule engine(session_, *QLI_, *QCP_, *LOC_, *sql_text_, *progress_);
  engine.generate_schedule();
  progress_->start_phase(static_cast<int32_t>(QLI_->count()));
  form::FormPrinter printer(session_, *report_, *QLI_, *LOC_, RPT_, *progress_, *export_);
  delivery(printer.print_form());
  export_->end_export_rows();
  // Told once per run, before the preview: what the printed pages show as "?", and the fields a
  // font override made run into each other.
  for (const std::string& unshown : report_->take_unshown_characters()) windows.warning(unshown);
  if (const std::vector<std::string> unfitting = report_->take_unfitting_fields(); !unfitting.empty()) {
    windows.warning(unfitting_fields_warning(PVT, unfitting));
  }
  local_response_ = appdata::kResponseCompleted;
  runtime::check_interruption();
  // The last press of the progress window's "Cancel" may have come with the last band.
  progress_->check_cancel();
  OutputCompletion completion(session_, *report_, *preview_queue_, *preview_);
  completion.complete_output();
  // A signal during the preview closes it: nothing is printed, the run ends here.
  runtime::check_interruption();
  // Closing prints the previewed pages when the user chose to; a failed print is told.
  report_->set_job_title("Formato de Libranza " + std::string(session_.MSP.N_PRESTAMO.clipped()) + ", empleado " +
                         std::string(session_.MSP.EMPLEADO.clipped()) + " " + std::string(LOC_->APELLNOMB.clipped()));
  const runtime::Status closed = report_->close();
  delivery(closed, /*modal=*/true);
  if (closed && report_->printed()) outcome_.wrote(printed_line(*report_->printed()));
  runtime::check_interruption();
  const runtime::Status exported = export_->finish_export();
  delivery(exported);
  if (exported) {
    if (const runtime::Result<std::string> base = export_->base_name()) {
      outcome_.wrote("Hoja de cálculo: " + runtime::files::absolute_name(*base + ".xlsx") + " (" +
                     counted(export_->QDATA.count(), "fila", "filas") + ")");
    }
  }
  delivery(folders.flush());
  session_.printer.set_device_name(PVT.SAVPRINTER.clipped());
  session_.printer.set_print_to_file(false);
  preview_queue_->empty();
}

void LoanFormRun::apply_printer_settings() {
  appdata::OutputSettings& PVT = session_.PVT;
  runtime::printer::PrinterSettings& printer = session_.printer;
  if (appdata::delivery::destination_of_setting(PVT.DESTINO.view()) == runtime::window::Destination::kDisk) {
    // The device as set: blank while it is still the default destination, which no one has
    // looked up (this run prints to its file); putting the blank back at the end keeps it so.
    PVT.SAVPRINTER = runtime::first_chars(printer.device_setting(), decltype(PVT.SAVPRINTER)::kCapacity);
    printer.set_device_name(PVT.GENPRINT.view());
    printer.set_print_to_file(true);
    printer.set_print_to_file_name(PVT.TMPFILE.clipped());
  }
  printer.set_copies(PVT.NCOPIAS);
}

void LoanFormRun::open_progress_and_report() {
  const appdata::OutputSettings& PVT = session_.PVT;
  progress_window_->open();
  counters_.shown_percent = 0;
  progress_window_->set_percent(0);
  progress_window_->set_title("Generando Reporte");
  progress_window_->set_text("?PROGRESS:USERSTRING", "");
  progress_window_->redisplay();

  // The pages are drawn into their document as they are written unless the preview's answer,
  // given beforehand, is not to print them.
  report_->set_print_expected(windows_.preview_answer().value_or(true));
  report_->set_draw_ahead(session_.threads_of_its_own);
  if (const runtime::Status opened = report_->open(); !opened) runtime::stop(opened.message());
  // A typeface that cannot print as asked would silently become another: the form keeps its
  // own fonts instead, and the user is told.
  const std::string typeface(PVT.TYPEFACE.clipped());
  if (PVT.SLCFONT != 0 && !runtime::pages::typeface_available(typeface)) {
    windows_.warning("La fuente \"" + typeface +
                                       "\" no está instalada: el formato se imprime con sus propias fuentes.");
  } else if (PVT.SLCFONT != 0) {
    runtime::pages::Font font;
    font.typeface = typeface;
    font.size = PVT.FONTSIZE;
    font.colour = PVT.FONTCOLOR;
    font.style = PVT.FONTSTYLE;
    for (int control = 1; control <= report_->highest_control_number(); ++control) report_->set_font(control, font);
  }
  if (PVT.LANDSCAPE != 0) report_->set_landscape(true);
  report_->set_preview_queue(*preview_queue_);
}

void LoanFormRun::exit_step() {
  QLI_->empty();
  session_.GLOBALRESPONSE = static_cast<uint8_t>(local_response_ != 0 ? local_response_ : appdata::kResponseCancelled);
  // What the host reports: a halt or failed deliveries say more than the response does; a run
  // that did not get to print (not found, cancelled) is cancelled.
  if (outcome_.outcome == runtime::Outcome::kCompleted && local_response_ != appdata::kResponseCompleted) {
    outcome_.outcome = runtime::Outcome::kCancelled;
  }
  // Clean-up, in this order.
  windows_.end_pending_events();
  LOC_.reset();  // the working-state block (with the period group it is kept beside)
  preview_.reset();
  preview_queue_.reset();
  progress_.reset();
  progress_window_.reset();
  report_.reset();
  export_.reset();  // QDATA, Q_FIELDPAR, QHL
  sql_text_.reset();
  QLI_.reset();
  QCP_.reset();
}

void run_loan_form(appdata::RunSession& session) {
  appdata::RunOutcome& outcome = session.outcome;
  outcome = appdata::RunOutcome{};
  try {
    LoanFormRun run(session);
    run.run();
  } catch (const runtime::Stopped& halt) {
    // Only the set-up halts here (the layout resource is broken): the exit step never began.
    outcome.outcome = halt.outcome();
    outcome.message = halt.what();
    session.GLOBALRESPONSE = appdata::kResponseCancelled;
  } catch (const std::exception& fault) {
    outcome.outcome = runtime::Outcome::kFailed;
    outcome.message = std::string("Error interno: ") + fault.what();
    session.GLOBALRESPONSE = appdata::kResponseCancelled;
  }
}

}  // namespace loanform

extern "C" void VOSKA() {
  appdata::RunSession* session = appdata::current_session();
  // Nothing to run on: the host made no session current for this call.
  if (session == nullptr) return;
  loanform::run_loan_form(*session);
}
