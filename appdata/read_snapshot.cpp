#include "appdata/read_snapshot.h"

#include "appdata/database.h"
#include "appdata/records.h"

namespace appdata {

ReadSnapshot::ReadSnapshot() {
  runtime::sql::Connection* db = current_connection();
  if (db == nullptr) return;
  active_ = db->begin_read_snapshot().is_ok();
}

ReadSnapshot::~ReadSnapshot() {
  runtime::sql::Connection* db = current_connection();
  if (!active_ || db == nullptr) return;
  for (Table* table : all_tables()) table->end_statement();
  (void)db->execute_script("COMMIT");
}

}  // namespace appdata
