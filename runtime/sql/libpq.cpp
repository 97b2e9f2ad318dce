/*
 * Fills a table of libpq function pointers from a shared library opened at run time. load_libpq
 * opens and binds anew on each call, while libpq() keeps the outcome of one such load and hands
 * out a pointer to its table. A library that cannot be opened or lacks a function yields an error
 * status instead of a table.
 */
#include "runtime/sql/libpq.h"

#include "runtime/core/shared_library.h"

namespace runtime::sql {

Result<LibPq> load_libpq(const std::string& soname) {
  Result<SharedLibrary> library = SharedLibrary::open(soname, "PostgreSQL");
  if (!library) return library.status();
  LibPq pq;
  // The braced list is built before the loop runs, so every bind is tried and the first failure in
  // list order is returned. A pointer added to LibPq needs its own entry here, or it stays null.
  for (const Status& bound : {
           library->bind("PQclear", pq.PQclear),
           library->bind("PQconnectdbParams", pq.PQconnectdbParams),
           library->bind("PQconsumeInput", pq.PQconsumeInput),
           library->bind("PQerrorMessage", pq.PQerrorMessage),
           library->bind("PQfinish", pq.PQfinish),
           library->bind("PQfname", pq.PQfname),
           library->bind("PQgetResult", pq.PQgetResult),
           library->bind("PQgetisnull", pq.PQgetisnull),
           library->bind("PQgetlength", pq.PQgetlength),
           library->bind("PQgetvalue", pq.PQgetvalue),
           library->bind("PQisBusy", pq.PQisBusy),
           library->bind("PQnfields", pq.PQnfields),
           library->bind("PQparameterStatus", pq.PQparameterStatus),
           library->bind("PQpingParams", pq.PQpingParams),
           library->bind("PQresultErrorField", pq.PQresultErrorField),
           library->bind("PQresultStatus", pq.PQresultStatus),
           library->bind("PQsendPrepare", pq.PQsendPrepare),
           library->bind("PQsendQuery", pq.PQsendQuery),
           library->bind("PQsendQueryPrepared", pq.PQsendQueryPrepared),
           library->bind("PQsetClientEncoding", pq.PQsetClientEncoding),
           library->bind("PQsetNoticeProcessor", pq.PQsetNoticeProcessor),
           library->bind("PQsetSingleRowMode", pq.PQsetSingleRowMode),
           library->bind("PQsocket", pq.PQsocket),
           library->bind("PQstatus", pq.PQstatus)
       }) {
    if (!bound) return bound;
  }
  return pq;
}

Result<const LibPq*> libpq() {
  // A failed load is kept too: later calls return the same error without trying again.
  static const Result<LibPq> loaded = load_libpq(kLibPqName);
  if (!loaded) return loaded.status();
  return &*loaded;
}

}  // namespace runtime::sql
