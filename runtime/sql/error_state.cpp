#include "runtime/sql/error_state.h"

#include <utility>

#include "runtime/core/stop.h"

namespace runtime {
namespace {

struct ErrorState {
  ErrorCode code = ErrorCode::kNone;
  std::string text;
  std::string file_text;
  std::function<std::string()> compose_file_text;  // when set, file_text is still to be made
  Outcome outcome = Outcome::kHalted;
};

thread_local ErrorState state;

// A literal, so that setting the state copies it into the text's buffer, which a miss after
// a miss reuses.
const char* text_of(ErrorCode code) {
  switch (code) {
    case ErrorCode::kNone: return "";
    case ErrorCode::kRecordNotFound: return "Registro no encontrado.";
    case ErrorCode::kBadData: return "Dato inválido en la base de datos:";
    case ErrorCode::kStatementRefused: return "La base de datos rechazó la sentencia SQL:";
    case ErrorCode::kDriverFailure: return "Error del controlador de base de datos:";
  }
  return "Error de archivo:";
}

}  // namespace

ErrorCode error_code() { return state.code; }
const std::string& error_text() { return state.text; }
const std::string& file_error_text() {
  if (state.compose_file_text) {
    state.file_text = state.compose_file_text();
    state.compose_file_text = nullptr;
  }
  return state.file_text;
}

Outcome error_outcome() { return state.outcome; }

void set_error(ErrorCode code, std::string file_text, Outcome outcome) {
  state.code = code;
  state.text = text_of(code);
  state.file_text = std::move(file_text);
  state.compose_file_text = nullptr;
  state.outcome = outcome == Outcome::kCompleted || outcome == Outcome::kFailed ? Outcome::kHalted : outcome;
}

void set_error(ErrorCode code, std::function<std::string()> compose) {
  ErrorState& s = state;  // the thread's state, reached once
  // The text follows from the code: a miss after a miss keeps it.
  if (s.code != code) s.text = text_of(code);
  s.code = code;
  s.file_text.clear();
  s.compose_file_text = std::move(compose);
  s.outcome = Outcome::kHalted;
}

void clear_error() {
  state.code = ErrorCode::kNone;
  state.text.clear();
  state.file_text.clear();
  state.compose_file_text = nullptr;
  state.outcome = Outcome::kHalted;
}

void stop_with_error_state() { stop(state.outcome, state.text + " " + file_error_text()); }

}  // namespace runtime
