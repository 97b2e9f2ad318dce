// The error state of a run: what its last file operation left, as the procedure reads it
// (ERRORCODE, ERROR, FILEERRORCODE, FILEERROR).
//
// A file operation answers with a FileResult (file_result.h); the run's data layer notes
// every answer here, in one place (note()): a row found or a statement accepted clears the
// state, a missing row or a failure sets a code, the runtime's text for it and the driver's
// own text (the database engine's message, or a detail of ours). The procedure tests the
// state right after a call and halts with text() + " " + file_text() (halt()). The state also
// keeps what such a halt comes to: kHalted, or what the driver said the failure is (kLocked
// for a database another program holds). Each run's session holds one; not thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "runtime/core/outcome.h"
#include "runtime/sql/file_result.h"

namespace runtime::sql {

class ErrorState {
 public:
  // The code of the last file operation; kNone after a success.
  ErrorCode code() const { return code_; }
  // The runtime's text for the last error ("" when none).
  const std::string& text() const { return text_; }
  // The file driver's own text for the last error ("" when none); a missing row's text is
  // made here, on the first read.
  const std::string& file_text();
  // What a halt on the last error comes to (kHalted unless the driver said more).
  Outcome outcome() const { return outcome_; }

  // Takes the answer of a file operation: cleared for a success, set for a miss or a failure.
  void note(const FileResult& result);
  // Sets the state directly; `outcome` as in FileResult::failed.
  void set(ErrorCode code, std::string file_text, Outcome outcome = Outcome::kHalted);
  void clear();

  // Halts the run (runtime/core/stop.h) with text() + " " + file_text() and outcome().
  [[noreturn]] void halt();

 private:
  ErrorCode code_ = ErrorCode::kNone;
  std::string text_;
  std::string file_text_;
  // A missing row, its text still to be made from these: the state's own copy of the key's
  // values, each followed by a NUL, and the names (of static storage) it is told with.
  bool miss_pending_ = false;
  std::string_view miss_table_;
  std::string_view miss_key_;
  std::string_view miss_fields_[kMaxKeyFields];
  size_t miss_field_count_ = 0;
  std::string miss_values_;
  Outcome outcome_ = Outcome::kHalted;
};

}  // namespace runtime::sql
