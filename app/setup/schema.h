// The schema of the payroll tables (schema.sql, built into the program) and its creation.
#pragma once

#include <span>
#include <string_view>

#include "runtime/core/status.h"
#include "runtime/sql/connection.h"

namespace app::setup {

// The text of app/setup/schema.sql.
std::string_view schema_sql();
// The tables that schema.sql creates, in creation order.
std::span<const std::string_view> schema_tables();

// Creates the tables on `connection`. LIB.ID numbers itself on an insert that leaves it out
// (runtime::sql::Connection::make_key_generated); CPR's Ano, MES and PERIODO compare byte by
// byte on every engine and collation (make_text_byte_ordered).
runtime::Status create_schema(runtime::sql::Connection& connection);

}  // namespace app::setup
