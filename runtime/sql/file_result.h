// FileResult: what one file operation on a table came to, the one channel by which the data
// layer answers: done (a row found, a statement accepted), not found (a get by key that found
// no row), or failed, with its code, the driver's text and what a halt on it comes to.
//
// A miss is common (a period without deductions) and its text seldom read: the result names
// the key and views its values, and the error state that notes it (error_state.h) keeps its
// own copy of them, making the text only when it is read.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/core/outcome.h"

namespace runtime::sql {

enum class ErrorCode {
  kNone = 0,
  kRecordNotFound = 35,    // a get by key found no row
  kBadData = 47,           // a stored value does not fit its field
  kStatementRefused = 80,  // the database refused an SQL statement
  kDriverFailure = 90,     // the connection or the engine failed
};

// The most fields a key has (the longest has seven).
inline constexpr size_t kMaxKeyFields = 16;

// A get by key that found no row: the table, the key and its fields (names of static storage,
// as the records spell them) and the values sent, valid until the record is written.
struct MissingRow {
  std::string_view table;
  std::string_view key;
  std::span<const std::string_view> fields;
  std::span<const std::string_view> values;
};

class FileResult {
 public:
  enum class Kind { kDone, kNotFound, kFailed };

  static FileResult done() { return FileResult(Kind::kDone); }
  static FileResult not_found(const MissingRow& row) {
    FileResult result(Kind::kNotFound);
    result.missing_ = row;
    return result;
  }
  // A get that could not ask for the row (its key holds a NUL, which no stored text does):
  // a miss whose text is `message`.
  static FileResult not_found(std::string message) {
    FileResult result(Kind::kNotFound);
    result.message_ = std::move(message);
    return result;
  }
  // `outcome` is what a halt on the failure comes to (a driver status's outcome); kFailed and
  // kCompleted count as kHalted.
  static FileResult failed(ErrorCode code, std::string message, Outcome outcome = Outcome::kHalted) {
    FileResult result(Kind::kFailed);
    result.code_ = code;
    result.message_ = std::move(message);
    result.outcome_ = outcome == Outcome::kCompleted || outcome == Outcome::kFailed ? Outcome::kHalted : outcome;
    return result;
  }

  Kind kind() const { return kind_; }
  bool is_done() const { return kind_ == Kind::kDone; }
  bool is_not_found() const { return kind_ == Kind::kNotFound; }
  bool is_failed() const { return kind_ == Kind::kFailed; }
  // For a failure: its code, the driver's text and what a halt comes to.
  ErrorCode code() const { return kind_ == Kind::kNotFound ? ErrorCode::kRecordNotFound : code_; }
  const std::string& message() const { return message_; }
  Outcome outcome() const { return outcome_; }
  // For a miss: the row that was not there (no fields when its text is message()).
  const MissingRow& missing() const { return missing_; }

 private:
  explicit FileResult(Kind kind) : kind_(kind) {}
  Kind kind_;
  ErrorCode code_ = ErrorCode::kNone;
  std::string message_;
  Outcome outcome_ = Outcome::kHalted;
  MissingRow missing_;
};

}  // namespace runtime::sql
