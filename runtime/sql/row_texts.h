// The texts of one result row as the driver hands them on: always well-formed UTF-8.
//
// A database may hold bytes that are not UTF-8 (legacy Latin-1 data in an SQLite file, a
// PostgreSQL database in SQL_ASCII). Such a value is read as Windows-1252 (runtime/values/utf8.h)
// and its UTF-8 form is kept here until the row changes. One cursor, one thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace runtime::sql {

class RowTexts {
 public:
  // Forgets the texts of the row before.
  void next_row() { decoded_.clear(); }
  // `bytes` of `column` as UTF-8; the view is valid until next_row().
  std::string_view utf8(int column, std::string_view bytes) {
    // Most stored texts are ASCII, which is UTF-8 as it is.
    for (const char c : bytes) {
      if (static_cast<unsigned char>(c) >= 0x80) return utf8_of_wider(column, bytes);
    }
    return bytes;
  }

 private:
  std::string_view utf8_of_wider(int column, std::string_view bytes);

  std::map<int, std::string> decoded_;  // nodes never move, so views stay valid
};

}  // namespace runtime::sql
