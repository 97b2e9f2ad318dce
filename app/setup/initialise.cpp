/*
 * Opens or creates the database, looks for payroll tables already there, then builds the schema
 * and, if asked, the sample company in one transaction. The look at existing tables comes before
 * BEGIN, so a refusal leaves them as they are. A step that fails after BEGIN leaves through
 * `fail`, which rolls back and puts the step's description before the database's message.
 */
#include "app/setup/initialise.h"

#include <string>

#include "app/setup/sample_company.h"
#include "app/setup/schema.h"
#include "runtime/sql/connection.h"

namespace app::setup {

using runtime::Status;

Status initialise_database(std::string_view path_or_url, InitOptions options) {
  auto opened = runtime::sql::open_connection(path_or_url, runtime::sql::OpenMode::kCreate);
  if (!opened) return opened.status();
  runtime::sql::Connection& db = **opened;

  std::string existing;
  for (std::string_view table : schema_tables()) {
    auto columns = db.table_columns(table);
    if (!columns) return columns.status();
    // A table counts as present when it reports at least one column; the names are gathered for
    // the refusal message.
    if (!columns->empty()) existing += (existing.empty() ? "" : ", ") + std::string(table);
  }
  if (!existing.empty() && !options.force) {
    return Status::error("La base de datos ya tiene tablas de nómina (" + existing +
                         "); use --force para reemplazarlas.");
  }

  if (Status begun = db.execute_script("BEGIN"); !begun) return begun;
  // The rollback's own status is dropped so that the caller sees the error that caused it.
  auto fail = [&db](const std::string& what, const Status& status) {
    (void)db.execute_script("ROLLBACK");
    return Status::error(what + ": " + status.message());
  };
  if (options.force) {
    for (std::string_view table : schema_tables()) {
      // IF EXISTS lets a database that holds only some of the tables through.
      if (Status dropped = db.execute_script("DROP TABLE IF EXISTS " + std::string(table)); !dropped) {
        return fail("No se pudo borrar la tabla " + std::string(table), dropped);
      }
    }
  }
  if (Status created = create_schema(db); !created) return fail("No se pudo crear el esquema", created);
  if (options.sample) {
    if (Status loaded = load_sample_company(db); !loaded) return fail("No se pudo cargar la empresa de ejemplo", loaded);
  }
  if (Status committed = db.execute_script("COMMIT"); !committed) return fail("No se pudo confirmar", committed);
  return Status::ok();
}

}  // namespace app::setup
