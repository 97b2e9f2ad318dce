// Creating a payroll database: the schema, and optionally the sample company (`voska init`).
#pragma once

#include <string_view>

#include "runtime/core/status.h"

namespace app::setup {

struct InitOptions {
  bool sample = false;  // add the sample company
  bool force = false;   // drop the payroll tables that already exist first
};

// Creates the payroll tables in `path_or_url` (an SQLite file is created when missing), in one
// transaction. Refuses a database that already holds any of them unless `force` is set, in
// which case those tables, and only those, are dropped first.
runtime::Status initialise_database(std::string_view path_or_url, InitOptions options);

}  // namespace app::setup
