// `voska print-all`: the forms of many loans in one process, on every core, with one folder
// per loan and a summary; --shard splits the loans among machines that share the database.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/host/batch_device_options.h"
#include "app/batch_folder.h"
#include "app/batch_lock.h"
#include "app/batch_run.h"
#include "app/batch_summary.h"
#include "app/command_line_text.h"
#include "app/commands.h"
#include "app/database_option.h"
#include "app/host/form_runner.h"
#include "app/loan_folder.h"
#include "app/host/loan_loader.h"
#include "app/loan_selection.h"
#include "app/output_clashes.h"
#include "app/value_names.h"
#include "appdata/database.h"
#include "appdata/globals.h"
#include "appdata/delivery/output_device.h"
#include "runtime/printer/file_devices.h"
#include "runtime/window/destination.h"
#include "runtime/core/interruption.h"
#include "runtime/values/dates.h"
#include "runtime/values/printable.h"
#include "runtime/core/run_clock.h"
#include "runtime/files/deferred_flush.h"
#include "runtime/files/system_error_text.h"
#include "runtime/values/text.h"
#include "runtime/window/progress_line.h"

namespace app {
namespace fs = std::filesystem;
namespace {

using runtime::window::Destination;

// Each worker keeps up to four leftovers registered at once (its page folder, the files being
// replaced, the spreadsheet library's folder): the registry holds 32 workers'
// (runtime/core/leftovers.h).
constexpr unsigned kMostJobs = 32;

struct PrintAllOptions {
  std::string db;
  std::string out;
  std::string employee;
  std::string loans_file;
  std::optional<std::string> since;  // given, even empty
  int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostJobs));
  std::string destination = std::string(runtime::window::kDiskDestination);
  std::string genprint = std::string(runtime::printer::kPdfDevice);
  bool genprint_given = false;
  std::string shard = "0/1";
  std::optional<std::string> company;
  std::optional<std::string> user;
  bool quiet = false;
};

// A batch whose own files could not be written fails at least as a delivery does.
bool severity_below_delivery(runtime::Outcome outcome) {
  return outcome == runtime::Outcome::kCompleted || outcome == runtime::Outcome::kCancelled;
}

// Returns the usage exit code so that a check can end the run with `return refuse(...)`;
// run_print_all calls it only before run_batch, while no form has been made.
int refuse(const std::string& message) {
  std::cerr << message << "\n";
  return runtime::exit_code(runtime::Outcome::kUsage);
}

// The progress line on stderr when it is a terminal; nothing otherwise.
class ProgressLine {
 public:
  ProgressLine() : terminal_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now()) {}

  void show(const BatchCounts& counts) {
    if (!terminal_) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // One column is left free so the line does not wrap: after a wrap, the carriage return of the
    // next update would reach only the start of the last row and leave the rest on screen.
    const std::string line =
        batch_progress_line(counts, elapsed, runtime::window::terminal_columns(STDERR_FILENO) - 1);
    // Returns to the first column and erases the row, so a shorter line leaves no tail of the
    // longer one before it.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  // Moves past the progress line so the next message starts on its own row; does nothing when no
  // line was shown or it was already ended.
  void end() {
    if (!shown_) return;
    std::fputc('\n', stderr);
    shown_ = false;
  }
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
  bool shown_ = false;
};

int run_print_all(const PrintAllOptions& options) {
  if (const runtime::Status clock = runtime::check_source_date_epoch(); !clock) return refuse(clock.message());

  BatchOptions batch;
  batch.db = options.db;
  batch.out = options.out;
  batch.jobs = options.jobs;
  batch.company = options.company;
  batch.user = options.user;
  // The destinations of files, named in any letter case, with or without accents.
  const std::optional<Destination> destination = runtime::window::destination_named(options.destination);
  if (destination == Destination::kPrinter) {
    return refuse("print-all escribe los formularios en archivos: --dest Disco (un PDF, PDF/A o PostScript por préstamo) o "
                  "MetaFile (las páginas como WMF con su índice), no \"" + options.destination + "\".");
  }
  if (!destination) {
    return refuse(host::unknown_destination_message(
        options.destination, {std::string(runtime::window::kDiskDestination),
                              std::string(runtime::window::kMetaFileDestination)}));
  }
  batch.destination = *destination;
  batch.device.destination = runtime::window::destination_name(*destination);
  const bool metafile = *destination == Destination::kMetaFile;
  if (metafile && options.genprint_given) {
    return refuse("--genprint elige el dispositivo de archivo del destino Disco; el destino MetaFile escribe páginas "
                  "WMF y no lo usa: quítelo.");
  }
  const runtime::printer::FileDevice* device = runtime::printer::file_device_in_any_case(options.genprint);
  if (device == nullptr) {
    return refuse("--genprint debe ser " + runtime::printer::file_device_names_text() + ", no \"" + options.genprint +
                  "\".");
  }
  batch.device.genprint = device->name;

  LoanSelection selection;
  std::string error;
  const std::optional<Shard> shard = parse_shard(options.shard, error);
  if (!shard) return refuse(error);
  selection.shard = *shard;
  selection.employee = options.employee;
  if (options.since) {
    // A day the database cannot hold would select every loan or none: refused as a typo.
    selection.since = runtime::parse_iso_date(*options.since);
    if (!selection.since || !runtime::is_accepted_day(*selection.since)) {
      return refuse("--since debe ser una fecha AAAA-MM-DD entre 1000-01-01 y 9999-12-31: \"" +
                    runtime::printable_text(*options.since) + "\".");
    }
  }
  if (!options.loans_file.empty()) selection.file = options.loans_file;

  // A signal from here on ends the command with its message and code (runtime/core/interruption.h):
  // before the first form nothing is written, from then on the summary tells which were printed.
  runtime::catch_interruptions();
  std::vector<LoanResult> loans;
  {
    appdata::RunSession session;
    if (const runtime::Status opened = session.open_database(options.db); !opened) {
      std::cerr << opened.message() << "\n";
      return host::finish_outcome(opened.outcome());
    }
    runtime::Result<std::vector<host::LoanKey>> selected = select_loans(session, selection);
    if (!selected) {
      std::cerr << selected.message() << "\n";
      return host::finish_outcome(runtime::Outcome::kUsage);
    }
    loans.reserve(selected->size());
    for (host::LoanKey& key : *selected) {
      LoanResult loan;
      loan.folder = loan_folder_name(key.employee, key.loan);
      loan.key = std::move(key);
      loans.push_back(std::move(loan));
    }
  }
  // Every file name must fit the output setting before the first form is made.
  constexpr size_t kFileLimit = decltype(appdata::OutputSettings::TMPFILE)::kCapacity;
  for (LoanResult& loan : loans) {
    runtime::Result<std::string> file =
        form_file_name(batch.out, loan.folder, metafile ? nullptr : device, kFileLimit);
    if (!file) return refuse("Préstamo " + loan.key.employee + " " + loan.key.loan + ": " + file.message());
    loan.file = std::move(*file);
  }
  runtime::window::DeviceChoice probe = batch.device;
  if (!loans.empty()) probe.file = loans.front().file;
  if (const auto refused = appdata::delivery::refuse_unfitting_choice(probe)) return refuse(*refused);
  if (runtime::interruption_signal() != 0) return host::finish_outcome(runtime::Outcome::kCompleted);
  {
    std::vector<std::string> folders;
    folders.reserve(loans.size());
    for (const LoanResult& loan : loans) folders.push_back(loan.folder);
    if (const runtime::Status clash = refuse_batch_clashes(options.db, batch.out, folders); !clash) {
      return refuse(clash.message());
    }
  }

  // The output folder is made only now, once the database answered and the loans are known.
  std::error_code fault;
  fs::create_directories(batch.out, fault);
  if (fault || !fs::is_directory(batch.out) || access(batch.out.c_str(), W_OK | X_OK) != 0) {
    return refuse("No se puede escribir en la carpeta de salida " + options.out +
                  (fault ? ": " + runtime::files::system_error_text(fault.value()) : std::string(".")));
  }
  // One batch at a time in a folder (or in a shard of it): app/batch_lock.h.
  const runtime::Result<BatchLock> lock = BatchLock::take(batch.out, *shard);
  if (!lock) {
    std::cerr << lock.message() << "\n";
    return runtime::exit_code(lock.outcome());
  }

  // The run's own summary, reserved before the first form: a retry or a second machine never
  // replaces it, and one left empty tells of a run that did not end.
  const runtime::Result<fs::path> summary = reserve_run_summary(batch.out, *shard, std::chrono::system_clock::now());
  if (!summary) {
    std::cerr << summary.message() << "\n";
    return runtime::exit_code(runtime::Outcome::kDeliveryFailed);
  }

  // One clock reading dates every form of the batch.
  (void)runtime::run_moment();
  // A signal from here on ends the batch cleanly: no loan starts, the running ones end at their
  // next step, the summary tells which were printed.
  ProgressLine progress;
  runtime::Outcome outcome = runtime::Outcome::kCompleted;
  SummaryWriter summary_writer(summary->string());
  size_t summarized = 0;
  // A loan that ended is its row in the summary: what the batch keeps of it in memory is only
  // its outcome (and, for one that failed, what it told, for stderr), so a batch of 20,000
  // loans takes no more memory than one of 1,000.
  const auto summarize = [&summary_writer, &summarized](LoanResult& loan) {
    summary_writer.add(loan, std::chrono::system_clock::now());
    ++summarized;
    if (runtime::failed(loan.outcome)) return;
    std::string().swap(loan.folder);
    std::string().swap(loan.file);
    std::vector<std::string>().swap(loan.files);
    std::vector<std::string>().swap(loan.messages);
  };
  {
    const runtime::files::DeferredFlush deferred;
    loans = run_batch(
        batch, std::move(loans), [&progress](const BatchCounts& counts) { progress.show(counts); }, summarize);
    progress.end();
    outcome = batch_outcome(loans);
    if (const runtime::Status flushed = deferred.flush(batch.out.string()); !flushed) {
      std::cerr << "No se pudieron llevar al disco los archivos de " << options.out << ": " << flushed.message() << "\n";
      if (severity_below_delivery(outcome)) outcome = runtime::Outcome::kDeliveryFailed;
    }
  }

  // The loans no worker took end with the batch.
  const auto batch_end = std::chrono::system_clock::now();
  for (size_t i = summarized; i < loans.size(); ++i) summary_writer.add(loans[i], batch_end);
  const runtime::Status written = summary_writer.commit();
  if (!written) {
    std::cerr << written.message() << "\n";
    if (severity_below_delivery(outcome)) outcome = runtime::Outcome::kDeliveryFailed;
  }
  tell_failures(std::cerr, loans);
  if (!options.quiet) {
    int failed = 0;
    for (const LoanResult& loan : loans) failed += runtime::failed(loan.outcome) ? 1 : 0;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", progress.seconds());
    std::cout << loans.size() << (loans.size() == 1 ? " préstamo" : " préstamos") << " en " << seconds << " s: "
              << loans.size() - static_cast<size_t>(failed) << " completos, " << failed << " con fallas"
              // The summary is named only when it holds the run: stderr said why it does not.
              << (written ? "; resumen en " + summary->string() : std::string(": sin resumen")) << "\n";
  }
  return host::finish_outcome(outcome);
}

}  // namespace

void add_print_all_command(CLI::App& voska) {
  auto options = std::make_shared<PrintAllOptions>();
  CLI::App* command = voska.add_subcommand(
      "print-all", "Imprime el Formato de Libranza de muchos préstamos, cada uno en su carpeta, en varios hilos");
  add_database_option(*command, options->db);
  command->add_option("--out", options->out, "Carpeta de salida: una carpeta EMPLEADO-PRESTAMO por préstamo y el resumen")
      ->required()
      ->type_name(kFolderValue);
  CLI::Option* employee = command->add_option("--employee", options->employee, "Solo los préstamos de este empleado")
                              ->check(not_blank())
                              ->type_name(kEmployeeValue);
  CLI::Option* since =
      command->add_option("--since", options->since, "Solo los préstamos otorgados (F_PRESTAMO) desde esta fecha")
          ->type_name("AAAA-MM-DD");
  command->add_option("--loans", options->loans_file, "Archivo con una línea EMPLEADO,N_PRESTAMO por préstamo")
      ->excludes(employee)
      ->excludes(since)
      ->type_name(kFileValue);
  command->add_option("--jobs", options->jobs, "Hilos de trabajo, de 1 a 32 (por omisión, los núcleos de la máquina)")
      ->check(whole_number_between(1, static_cast<int>(kMostJobs)).description(""))
      ->type_name(kNumberValue);
  command->add_option("--dest", options->destination, "Destino: Disco (PDF, PDF/A o PostScript) o MetaFile (páginas WMF)")
      ->type_name(choice_name({std::string(runtime::window::kDiskDestination),
                               std::string(runtime::window::kMetaFileDestination)}))
      ->capture_default_str();
  command->add_option("--genprint", options->genprint, "Dispositivo del destino Disco: PDF, PDF/A (PDF/A-1b, para archivar) o PostScript")
      ->type_name(choice_name(runtime::printer::file_device_names()))
      ->capture_default_str()
      ->each([options](const std::string&) { options->genprint_given = true; });
  command->add_option("--shard", options->shard,
                      "Parte K de N (K desde 0): solo los préstamos cuyo hash cae en ella, para repartir entre máquinas")
      ->type_name("K/N")
      ->capture_default_str();
  command->add_option("--empresa", options->company, "Nombre de la empresa del encabezado")->type_name(kTextValue);
  command->add_option("--usuario", options->user, "Usuario del encabezado")->type_name(kTextValue);
  command->add_flag("--quiet", options->quiet, "Sin la línea final en la salida estándar");
  command->footer(
      "El código de salida es el más grave de los préstamos (0 cuando todos se imprimieron); el resumen\n"
      "de la corrida (resumen-FECHA.csv, o resumen-K-de-N-FECHA.csv con --shard) da el de cada préstamo\n"
      "con su significado y nunca reemplaza otro: voska resumen CARPETA los une en resumen.csv.");
  command->callback([options] { throw CLI::RuntimeError(run_print_all(*options)); });
}

}  // namespace app
