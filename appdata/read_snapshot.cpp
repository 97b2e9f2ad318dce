/*
 * Pairs a transaction begun in the constructor with a COMMIT in the destructor, sent only if the
 * begin succeeded.
 */
#include "appdata/read_snapshot.h"

#include "appdata/run_session.h"

namespace appdata {

ReadSnapshot::ReadSnapshot(RunSession& session) : session_(session) {
  runtime::sql::Connection* db = session_.connection();
  if (db == nullptr) return;
  active_ = db->begin_read_snapshot().is_ok();
}

ReadSnapshot::~ReadSnapshot() {
  runtime::sql::Connection* db = session_.connection();
  if (!active_ || db == nullptr) return;
  // Readings end first, since they run inside the transaction that COMMIT closes.
  for (Table* table : session_.tables()) table->end_statement();
  (void)db->execute_script("COMMIT");
}

}  // namespace appdata
