// FNSQLFMT against SQLite: for any value, "SELECT " + the literal is one statement of one
// column whose value is exactly the value without its trailing blanks (NULL for a value with
// a NUL, which no stored text can equal). No value ends the literal early.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "appdata/sql_utility.h"
#include "runtime/values/text.h"

namespace {

sqlite3* database() {
  static sqlite3* db = [] {
    sqlite3* opened = nullptr;
    if (sqlite3_open(":memory:", &opened) != SQLITE_OK) std::abort();
    return opened;
  }();
  return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  const std::string statement = "SELECT " + appdata::FNSQLFMT(value);
  sqlite3_stmt* prepared = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(database(), statement.data(), static_cast<int>(statement.size()), &prepared, &tail) !=
          SQLITE_OK ||
      prepared == nullptr) {
    std::abort();
  }
  if (tail != statement.data() + statement.size() || sqlite3_column_count(prepared) != 1) std::abort();
  if (sqlite3_step(prepared) != SQLITE_ROW) std::abort();
  const std::string_view expected = runtime::clip(value);
  if (expected.find('\0') != std::string_view::npos) {
    if (sqlite3_column_type(prepared, 0) != SQLITE_NULL) std::abort();
  } else {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared, 0));
    const std::string_view got(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(prepared, 0)));
    if (sqlite3_column_type(prepared, 0) != SQLITE_TEXT || got != expected) std::abort();
  }
  sqlite3_finalize(prepared);
  return 0;
}
