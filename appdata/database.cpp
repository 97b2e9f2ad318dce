#include "appdata/database.h"

#include <memory>
#include <string>

#include "appdata/records.h"

namespace appdata {
namespace {

thread_local std::unique_ptr<runtime::sql::Connection> connection;

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace

runtime::Status open_database(std::string_view path_or_url) {
  close_database();
  auto opened = runtime::sql::open_connection(path_or_url, runtime::sql::OpenMode::kReadOnly);
  if (!opened) return opened.status();
  if (runtime::Status checked = check_database(**opened); !checked) return checked;
  connection = std::move(*opened);
  return runtime::Status::ok();
}

void close_database() {
  for (Table* table : all_tables()) {
    table->end_statement();
    table->forget_columns();
  }
  connection.reset();
}

runtime::sql::Connection* current_connection() { return connection.get(); }

runtime::Status check_database(runtime::sql::Connection& db) {
  for (Table* table : all_tables()) {
    auto columns = db.table_columns(table->name());
    if (!columns) {
      return runtime::Status::error("No se pudo leer la estructura de la tabla " + std::string(table->name()) +
                                    ": " + columns.message());
    }
    if (columns->empty()) {
      return runtime::Status::error("Falta la tabla " + std::string(table->name()) + " en la base de datos.");
    }
    for (const FieldRef& field : table->fields()) {
      bool present = false;
      for (const std::string& column : *columns) present = present || same_name(column, field.name);
      if (!present) {
        return runtime::Status::error("Falta la columna " + std::string(table->name()) + "." +
                                      std::string(field.name) + " en la base de datos.");
      }
    }
  }
  return runtime::Status::ok();
}

}  // namespace appdata
