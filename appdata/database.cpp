#include "appdata/database.h"

#include <memory>
#include <string>

#include "appdata/records.h"
#include "runtime/values/text.h"

namespace appdata {
namespace {

// This thread's connection. The tables' cursors use it, so it must outlive every table of the
// thread: each table's constructor asks for this holder first (hold_thread_connection), which
// makes the holder older than any table, and thread-local objects are destroyed youngest
// first. So at thread or process exit, even after a halt left a cursor open, every cursor
// ends before its connection closes.
struct ThreadConnection {
  ThreadConnection() = default;
  ~ThreadConnection() { connection.reset(); }
  std::unique_ptr<runtime::sql::Connection> connection;
};

ThreadConnection& thread_connection() {
  thread_local ThreadConnection holder;
  return holder;
}

}  // namespace

runtime::Status open_database(std::string_view path_or_url) {
  close_database();
  auto opened = runtime::sql::open_connection(path_or_url, runtime::sql::OpenMode::kReadOnly);
  if (!opened) return opened.status();
  if (runtime::Status checked = check_database(**opened); !checked) return checked;
  thread_connection().connection = std::move(*opened);
  return runtime::Status::ok();
}

void close_database() {
  for (Table* table : all_tables()) {
    table->end_statement();
    table->forget_columns();
  }
  thread_connection().connection.reset();
}

runtime::sql::Connection* current_connection() { return thread_connection().connection.get(); }

void hold_thread_connection() { (void)thread_connection(); }

runtime::Status check_database(runtime::sql::Connection& db) {
  for (Table* table : all_tables()) {
    auto columns = db.table_columns(table->name());
    if (!columns) {
      return columns.status().with_context("No se pudo leer la estructura de la tabla " +
                                           std::string(table->name()) + ": ");
    }
    // A database without the payroll's tables and columns is not a payroll database.
    if (columns->empty()) {
      return runtime::Status::error(runtime::Outcome::kNoDatabase,
                                    "Falta la tabla " + std::string(table->name()) + " en la base de datos.");
    }
    for (const FieldRef& field : table->fields()) {
      bool present = false;
      for (const std::string& column : *columns) present = present || runtime::text_equal_ignoring_case(column, field.name);
      if (!present) {
        return runtime::Status::error(runtime::Outcome::kNoDatabase, "Falta la columna " + std::string(table->name()) +
                                                                         "." + std::string(field.name) +
                                                                         " en la base de datos.");
      }
    }
  }
  return runtime::Status::ok();
}

}  // namespace appdata
