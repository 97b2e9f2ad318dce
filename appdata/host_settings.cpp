/*
 * Makes two reads in turn on the session's one connection, the optional names and then the payroll
 * office; an error in the first returns before MAM is touched.
 */
#include "appdata/host_settings.h"

#include <string>

#include "appdata/run_session.h"

namespace appdata {

runtime::Status load_host_settings(RunSession& session) {
  runtime::sql::Connection* db = session.connection();
  GlobalVariables& GLO = session.GLO;
  PayrollOffice& MAM = session.MAM;
  if (db == nullptr) return runtime::Status::error("No hay una base de datos abierta.");

  // A missing table shows as an empty column list, so the names are skipped without an error.
  auto columns = db->table_columns("AJUSTES");
  if (!columns) return columns.status();
  if (!columns->empty()) {
    auto cursor = db->query("SELECT CLAVE, VALOR FROM AJUSTES");
    if (!cursor) return runtime::Status::error("AJUSTES: " + cursor.message());
    for (;;) {
      runtime::Result<bool> row = (*cursor)->next();
      if (!row) return runtime::Status::error("AJUSTES: " + row.message());
      if (!*row) break;
      // Keys other than the two below are passed over; of a repeated key the last row read wins.
      std::string key((*cursor)->value(0).text);
      std::string_view value = (*cursor)->value(1).text;
      if (key == "EMPRESA") GLO.EMPRESA = value;
      else if (key == "USUARIO") GLO.USUARIO = value;
    }
  }

  MAM.clear();
  if (!MAM.sql("SELECT * FROM MAM")) {
    return runtime::Status::error(session.errors.text() + " " + session.errors.file_text());
  }
  // A nonzero next(), as for an empty table, does not fail the load.
  if (MAM.next() != 0) MAM.clear();
  MAM.end_statement();
  return runtime::Status::ok();
}

}  // namespace appdata
