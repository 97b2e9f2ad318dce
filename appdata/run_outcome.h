// RunOutcome: what one call of VOSKA came to, for the host to report.
//
// GLOBALRESPONSE keeps its meaning (1 completed, 2 cancelled or not found); the outcome says
// more: whether the run halted and why, which deliveries failed (each naming its file or
// printer), and what it wrote. A host maps `outcome` to its exit code (runtime::exit_code);
// a host that prints many loans in one process keeps one outcome per loan. One per run
// session (run_session.h), beside GLOBALRESPONSE: VOSKA fills it until it returns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/outcome.h"
#include "runtime/core/status.h"

namespace appdata {

// What a run cancelled by its user says, at the device dialog or in the progress window.
inline constexpr std::string_view kCancelledByUser = "Impresión cancelada por el usuario.";

struct RunOutcome {
  runtime::Outcome outcome = runtime::Outcome::kCompleted;
  // Why the run ended early: the missing record's message or the halt's.
  std::string message;
  // Whether the run has shown `message` to the user already (a missing record's message box);
  // a halt's message is left for the host to show.
  bool message_shown = false;
  // Every delivery that failed, one message each, naming its file or printer.
  std::vector<std::string> failures;
  // Every output written, one line each: the file or print job and what it holds.
  std::vector<std::string> written;

  // Notes a failed delivery; an ok status notes nothing.
  void delivery_failed(const runtime::Status& status);
  // Notes an output written.
  void wrote(std::string line) { written.push_back(std::move(line)); }
};

// "1 página", "3 páginas": `count` with the word that fits it, for the lines of `written`.
std::string counted(size_t count, std::string_view one, std::string_view many);

}  // namespace appdata
