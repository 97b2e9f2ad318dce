#include "app/setup/schema.h"

#include <array>

namespace app::setup {

std::span<const std::string_view> schema_tables() {
  static constexpr std::array<std::string_view, 11> kTables = {"MSP", "LIB", "CPR", "PCD", "EMP", "CMP",
                                                               "CPT", "FPF", "TNM", "MAM", "AJUSTES"};
  return kTables;
}

runtime::Status create_schema(runtime::sql::Connection& connection) {
  if (runtime::Status created = connection.execute_script(schema_sql()); !created) return created;
  return connection.make_key_generated("LIB", "ID");
}

}  // namespace app::setup
