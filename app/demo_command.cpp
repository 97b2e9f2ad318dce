// `voska demo [DIR]`: the sample payroll and the loan form of its richest loan, printed in
// batch three ways into DIR.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/commands.h"
#include "app/value_names.h"
#include "app/host/form_runner.h"
#include "app/host/loan_loader.h"
#include "appdata/globals.h"
#include "runtime/files/system_error_text.h"
#include "runtime/core/interruption.h"
#include "runtime/values/text.h"
#include "runtime/window/device_choice.h"
#include "app/setup/initialise.h"
#include "app/setup/sample_company.h"

namespace app {
namespace {

namespace fs = std::filesystem;

struct DemoOptions {
  std::string dir = "demo";
};

// One batch run of the sample loan with `device` as the dialog's answer; returns its exit code.
int print_sample(const std::string& db, runtime::window::DeviceChoice device, bool print) {
  appdata::RunSession session;
  const runtime::Outcome loaded = host::open_and_load_loan(session, db, app::setup::kSampleEmployee, app::setup::kSampleLoan);
  if (runtime::failed(loaded) || runtime::interruption_signal() != 0) return host::finish_outcome(loaded);
  host::FormRunOptions run;
  run.batch = true;
  run.answers.device = std::move(device);
  run.answers.print = print;
  return host::report_outcome(host::run_loan_form(session, run));
}

// The name the run is given for the file `name` of the demo folder `dir`, which is the current
// folder while it prints: the whole path where it fits the 60 characters of the output setting,
// else the bare name, so that the demo runs from a folder of any depth.
std::string demo_file_name(const fs::path& dir, const std::string& name) {
  const std::string whole = (dir / name).string();
  return runtime::char_count(whole) <= decltype(appdata::OutputSettings::TMPFILE)::kCapacity ? whole : name;
}

int run_demo(const DemoOptions& options) {
  runtime::catch_interruptions();
  std::error_code error;
  fs::create_directories(options.dir, error);
  const fs::path dir = fs::absolute(options.dir, error);
  if (error || !fs::is_directory(dir)) {
    std::cerr << "No se puede usar la carpeta " << options.dir << ": "
              << runtime::files::system_error_text(error ? error.value() : ENOTDIR) << "\n";
    return runtime::exit_code(runtime::Outcome::kFailed);
  }
  const std::string db = (dir / "payroll.db").string();
  if (!fs::exists(db)) {
    if (const runtime::Status created = app::setup::initialise_database(db, {.sample = true, .force = false}); !created) {
      std::cerr << created.message() << "\n";
      return runtime::exit_code(created.outcome());
    }
  }
  // The spreadsheet lands in the current directory, as the form's export names it.
  const fs::path previous = fs::current_path();
  fs::current_path(dir);

  runtime::window::DeviceChoice metafile;
  metafile.destination = runtime::window::kMetaFileDestination;
  metafile.file = demo_file_name(dir, "libranza");
  int result = print_sample(db, metafile, false);
  const int completed = runtime::exit_code(runtime::Outcome::kCompleted);

  runtime::window::DeviceChoice disk;
  disk.destination = runtime::window::kDiskDestination;
  disk.genprint = runtime::printer::kPdfDevice;
  disk.file = demo_file_name(dir, "libranza.pdf");
  if (result == completed) result = print_sample(db, disk, true);
  fs::current_path(previous);
  if (result != completed) return result;

  std::cout << "Formato de Libranza del préstamo " << app::setup::kSampleLoan << " (empleado "
            << app::setup::kSampleEmployee << ") en " << dir.string() << ":\n";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string ext = file.extension().string();
    std::string hint;
    if (ext == ".pdf") hint = "ábralo con xdg-open o evince";
    if (ext == ".wmf") hint = "página en metarchivo: wmf2svg o LibreOffice";
    if (ext == ".wsy") hint = "índice de las páginas copiadas (texto)";
    if (ext == ".xlsx") hint = "cuadro de amortización: LibreOffice Calc o Excel";
    if (ext == ".db") hint = "base de datos de ejemplo: sqlite3, o voska schedule --db";
    if (!hint.empty()) std::cout << "  " << file.filename().string() << "  (" << hint << ")\n";
  }
  return completed;
}

}  // namespace

void add_demo_command(CLI::App& voska) {
  // CLI11 writes into these options during the parse, after this function has returned. The
  // callback's copy of the pointer keeps them alive until then.
  auto options = std::make_shared<DemoOptions>();
  CLI::App* command = voska.add_subcommand("demo", "Crea la base de ejemplo e imprime su préstamo más completo");
  command->add_option("dir", options->dir, "Carpeta de la demostración")->type_name(kFolderValue)->capture_default_str();
  // Thrown directly rather than through finish(), which takes an Outcome, while run_demo has
  // already made the exit code.
  command->callback([options] { throw CLI::RuntimeError(run_demo(*options)); });
}

}  // namespace app
