// The PostgreSQL client library, loaded when a run first opens a postgresql:// database: a
// run on an SQLite file never loads libpq, nor the libraries it pulls in (Kerberos, LDAP,
// OpenSSL and more). The driver calls libpq through this table of its functions.
#pragma once

#include <libpq-fe.h>

#include <string>

#include "runtime/core/status.h"

namespace runtime::sql {

inline constexpr const char* kLibPqName = "libpq.so.5";

// The functions of libpq that the driver calls.
struct LibPq {
  decltype(&::PQclear) PQclear = nullptr;
  decltype(&::PQconnectdbParams) PQconnectdbParams = nullptr;
  decltype(&::PQconsumeInput) PQconsumeInput = nullptr;
  decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
  decltype(&::PQfinish) PQfinish = nullptr;
  decltype(&::PQfname) PQfname = nullptr;
  decltype(&::PQgetResult) PQgetResult = nullptr;
  decltype(&::PQgetisnull) PQgetisnull = nullptr;
  decltype(&::PQgetlength) PQgetlength = nullptr;
  decltype(&::PQgetvalue) PQgetvalue = nullptr;
  decltype(&::PQisBusy) PQisBusy = nullptr;
  decltype(&::PQnfields) PQnfields = nullptr;
  decltype(&::PQparameterStatus) PQparameterStatus = nullptr;
  decltype(&::PQpingParams) PQpingParams = nullptr;
  decltype(&::PQresultErrorField) PQresultErrorField = nullptr;
  decltype(&::PQresultStatus) PQresultStatus = nullptr;
  decltype(&::PQsendPrepare) PQsendPrepare = nullptr;
  decltype(&::PQsendQuery) PQsendQuery = nullptr;
  decltype(&::PQsendQueryPrepared) PQsendQueryPrepared = nullptr;
  decltype(&::PQsetClientEncoding) PQsetClientEncoding = nullptr;
  decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor = nullptr;
  decltype(&::PQsetSingleRowMode) PQsetSingleRowMode = nullptr;
  decltype(&::PQsocket) PQsocket = nullptr;
  decltype(&::PQstatus) PQstatus = nullptr;
};

// libpq, loaded once per process on first use (several threads may ask at once); an error
// (outcome kUnreachable) that names the missing library or function when it cannot be used.
Result<const LibPq*> libpq();
// The same from `soname`, loaded each time it is asked: for tests of a missing library.
Result<LibPq> load_libpq(const std::string& soname);

}  // namespace runtime::sql
