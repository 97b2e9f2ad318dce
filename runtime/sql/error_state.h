// The runtime's error state of the calling thread: what the last file operation left.
//
// A file operation that fails sets a code, the runtime's text for it and the driver's own
// text (the database engine's message, or a detail of ours); one that succeeds clears it.
// The procedure tests the state right after a call and halts with
// error_text() + " " + file_error_text(). One state per thread; no locking needed.
#pragma once

#include <string>
#include <string_view>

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

// Sets the error state; the runtime's text follows from the code.
void set_error(ErrorCode code, std::string file_text);
// Clears the error state.
void clear_error();

}  // namespace runtime
