#include "runtime/sql/error_state.h"

#include <algorithm>
#include <utility>

#include "runtime/core/stop.h"
#include "runtime/values/printable.h"

namespace runtime::sql {
namespace {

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

const std::string& ErrorState::file_text() {
  if (miss_pending_) {
    miss_pending_ = false;
    std::string shown;
    std::string_view rest = miss_values_;
    for (size_t i = 0; i < miss_field_count_; ++i) {
      const size_t end = rest.find('\0');
      if (!shown.empty()) shown += ", ";
      shown += std::string(miss_fields_[i]) + " = '" + printable_text(rest.substr(0, end)) + "'";
      rest.remove_prefix(end + 1);
    }
    file_text_ = std::string(miss_table_) + ": no hay registro con " + shown + " (" + std::string(miss_key_) + ")";
  }
  return file_text_;
}

void ErrorState::note(const FileResult& result) {
  switch (result.kind()) {
    case FileResult::Kind::kDone:
      clear();
      return;
    case FileResult::Kind::kFailed:
      set(result.code(), result.message(), result.outcome());
      return;
    case FileResult::Kind::kNotFound: {
      // The text follows from the code: a miss after a miss keeps it, and the values' buffer.
      if (code_ != ErrorCode::kRecordNotFound) text_ = text_of(ErrorCode::kRecordNotFound);
      code_ = ErrorCode::kRecordNotFound;
      file_text_.clear();
      outcome_ = Outcome::kHalted;
      if (!result.message().empty()) {
        file_text_ = result.message();
        miss_pending_ = false;
        return;
      }
      const MissingRow& row = result.missing();
      miss_table_ = row.table;
      miss_key_ = row.key;
      miss_field_count_ = std::min(row.fields.size(), kMaxKeyFields);
      miss_values_.clear();
      for (size_t i = 0; i < miss_field_count_; ++i) {
        miss_fields_[i] = row.fields[i];
        miss_values_.append(i < row.values.size() ? row.values[i] : std::string_view()).push_back('\0');
      }
      miss_pending_ = true;
      return;
    }
  }
}

void ErrorState::set(ErrorCode code, std::string file_text, Outcome outcome) {
  code_ = code;
  text_ = text_of(code);
  file_text_ = std::move(file_text);
  miss_pending_ = false;
  outcome_ = outcome == Outcome::kCompleted || outcome == Outcome::kFailed ? Outcome::kHalted : outcome;
}

void ErrorState::clear() {
  code_ = ErrorCode::kNone;
  text_.clear();
  file_text_.clear();
  miss_pending_ = false;
  outcome_ = Outcome::kHalted;
}

void ErrorState::halt() { stop(outcome_, text_ + " " + file_text()); }

}  // namespace runtime::sql
