/*
 * Decodes a column's non-UTF-8 bytes at most once per row.
 */
#include "runtime/sql/row_texts.h"

#include "runtime/values/utf8.h"

namespace runtime::sql {

std::string_view RowTexts::utf8_of_wider(int column, std::string_view bytes) {
  if (is_utf8(bytes)) return bytes;
  auto [it, added] = decoded_.try_emplace(column);
  // A repeated read must not reassign the string, since earlier views point into it.
  if (added) it->second = utf8_from_windows_1252(bytes);
  return it->second;
}

}  // namespace runtime::sql
