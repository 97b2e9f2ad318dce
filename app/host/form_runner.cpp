#include "app/host/form_runner.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/host/page_renderer.h"
#include "appdata/host_settings.h"
#include "loanform/voska.h"
#include "runtime/core/interruption.h"
#include "runtime/window/desktop_module.h"
#include "runtime/window/window_system.h"

namespace app::host {
namespace {

std::string login_name() {
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr) {
    return entry->pw_name;
  }
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

bool display_available() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// `batch` tells which backend was chosen.
// Its preview draws with `faces`.
std::unique_ptr<runtime::window::WindowSystem> choose_windows(const FormRunOptions& options,
                                                             runtime::pages::FontFaces& faces, bool& batch) {
  batch = false;
  if (!options.batch) {
    if (!runs_in_batch(options)) {
      if (auto desktop = runtime::window::load_desktop_windows(page_metafile_renderer(faces))) return desktop;
      // The loader has said why; the run goes on without windows.
    } else {
      std::cerr << "No hay pantalla disponible: la ejecución sigue sin ventanas.\n";
    }
  }
  batch = true;
  runtime::window::BatchAnswers answers = options.answers;
  if (!answers.preview_dir.empty() && !answers.pages.paint) answers.pages = page_metafile_renderer(faces);
  return runtime::window::make_batch_windows(std::move(answers));
}

}  // namespace

std::string delivered_message(const std::vector<std::string>& written) {
  std::string text = "Se entregó:";
  for (const std::string& line : written) text += "\n" + line;
  return text;
}

bool runs_in_batch(const FormRunOptions& options) { return options.batch || !display_available(); }

runtime::Status set_page_header_globals(appdata::RunSession& session, const std::optional<std::string>& company,
                                        const std::optional<std::string>& user) {
  appdata::GlobalVariables& GLO = session.GLO;
  GLO.EMPRESA.clear();
  GLO.USUARIO.clear();
  if (runtime::Status loaded = appdata::load_host_settings(session); !loaded) return loaded;
  if (company) GLO.EMPRESA = *company;
  if (user) GLO.USUARIO = *user;
  if (GLO.USUARIO.blank()) GLO.USUARIO = login_name();
  return runtime::Status::ok();
}

FormRun run_loan_form(appdata::RunSession& session, const FormRunOptions& options) {
  FormRun run;
  if (const runtime::Status set = set_page_header_globals(session, options.company, options.user); !set) {
    run.outcome.outcome = set.outcome();
    run.outcome.message = set.message();
    return run;
  }

  session.set_windows(choose_windows(options, session.font_faces(), run.told_on_stderr));
  session.device_check = options.device_check;
  {
    const appdata::SessionScope current(session);
    VOSKA();
  }
  // In windows nothing else tells where the form went: the lines a batch run prints on stdout
  // are shown before the windows go (not to an operator who asked the run to end).
  if (!run.told_on_stderr && !session.outcome.written.empty() && runtime::interruption_signal() == 0) {
    session.windows().message_box(delivered_message(session.outcome.written));
  }
  session.set_windows(nullptr);
  run.outcome = session.outcome;
  return run;
}

int report_outcome(const FormRun& run) {
  const appdata::RunOutcome& outcome = run.outcome;
  if (!outcome.message_shown && !outcome.message.empty()) std::cerr << outcome.message << "\n";
  // The operator's "Cancelar" (or --cancel) ends the run without a message of its own: say why
  // nothing was printed.
  if (outcome.outcome == runtime::Outcome::kCancelled && outcome.message.empty()) {
    std::cerr << appdata::kCancelledByUser << "\n";
  }
  if (!run.told_on_stderr) {
    for (const std::string& failure : outcome.failures) std::cerr << failure << "\n";
  }
  return finish_outcome(outcome.outcome);
}

int finish_outcome(runtime::Outcome outcome) {
  // A signal that arrived where the run had no point to stop at still ends the command as
  // interrupted: the operator asked it to end.
  if (const int signal_number = runtime::interruption_signal(); signal_number != 0) {
    const runtime::Outcome interrupted = runtime::signal_outcome(signal_number);
    if (outcome != interrupted) std::cerr << runtime::interruption_message(signal_number) << "\n";
    return runtime::exit_code(interrupted);
  }
  return runtime::exit_code(outcome);
}

}  // namespace app::host
