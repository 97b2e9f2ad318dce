// The runtime's error state of the calling thread: what the last file operation left.
//
// A file operation that fails sets a code, the runtime's text for it and the driver's own
// text (the database engine's message, or a detail of ours); one that succeeds clears it.
// The procedure tests the state right after a call and halts with
// error_text() + " " + file_error_text() (stop_with_error_state()). The state also keeps what
// such a halt comes to: kHalted, or what the driver said the failure is (kLocked for a
// database another program holds). One state per thread; no locking needed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/core/outcome.h"

namespace runtime {

enum class ErrorCode {
  kNone = 0,
  kRecordNotFound = 35,    // a get by key found no row
  kBadData = 47,           // a stored value does not fit its field
  kStatementRefused = 80,  // the database refused an SQL statement
  kDriverFailure = 90,     // the connection or the engine failed
};

// The code of the last file operation on this thread; kNone after a success.
ErrorCode error_code();
// The runtime's text for the last error ("" when none).
const std::string& error_text();
// The file driver's own text for the last error ("" when none).
const std::string& file_error_text();

// What a halt on the last error comes to (kHalted unless the driver said more).
Outcome error_outcome();

// Sets the error state; the runtime's text follows from the code. `outcome` is what the
// failure comes to (a driver status's outcome); kFailed and kCompleted count as kHalted.
void set_error(ErrorCode code, std::string file_text, Outcome outcome = Outcome::kHalted);
// The same, with the driver's text composed by `compose` only when file_error_text() asks for
// it: for a failure that callers usually just test (a get that finds no row), whose text
// would otherwise be built on every miss. `compose` must own what it reads.
void set_error(ErrorCode code, std::function<std::string()> compose);
// Clears the error state.
void clear_error();

// Halts the run (runtime/core/stop.h) with error_text() + " " + file_error_text() and
// error_outcome().
[[noreturn]] void stop_with_error_state();

}  // namespace runtime
