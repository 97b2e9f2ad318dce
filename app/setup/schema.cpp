/*
 * Runs the schema script on a connection, then adjusts columns of LIB and CPR once those tables
 * exist. The first step that fails ends the work, and its status goes back to the caller.
 */
#include "app/setup/schema.h"

#include <array>

namespace app::setup {

std::span<const std::string_view> schema_tables() {
  // Static, because the returned span points into this array after the call ends.
  static constexpr std::array<std::string_view, 11> kTables = {"MSP", "LIB", "CPR", "PCD", "EMP", "CMP",
                                                               "CPT", "FPF", "TNM", "MAM", "AJUSTES"};
  return kTables;
}

runtime::Status create_schema(runtime::sql::Connection& connection) {
  if (runtime::Status created = connection.execute_script(schema_sql()); !created) return created;
  if (runtime::Status made = connection.make_key_generated("LIB", "ID"); !made) return made;
  // The calendar statement compares the year and orders by month and period as texts.
  for (std::string_view column : {"Ano", "MES", "PERIODO"}) {
    if (runtime::Status made = connection.make_text_byte_ordered("CPR", column); !made) return made;
  }
  return runtime::Status::ok();
}

}  // namespace app::setup
