// WorkerDatabase: the one database connection of a worker of the pool, lent to the fresh run
// session of each request the worker answers and taken back after it, with the worker's font
// faces (lent as print-all's worker lends them: faces hold font files and glyphs, no request's
// data), and the worker's scratch folder (app/host/worker_scratch.h), where each request's form writes.
// One set of faces per worker, not one per request, keeps the scaled fonts and glyphs cairo makes
// of them few and alive: cairo 1.16 evicts glyphs of one font while drawing with another, and
// fonts made and dropped by every request keep it evicting, where two threads can lock each
// other (seen under a load of PDFs: every worker waiting in cairo's glyph cache).
//
// The connection is opened (read-only, its tables checked, as every run opens it) when the
// first request needs it, and opened again after a request that found it broken, so that the
// service recovers by itself when a database that was down comes back. Used by its worker's
// thread only.
#pragma once

#include <memory>
#include <string>

#include "appdata/run_session.h"
#include "runtime/core/status.h"
#include "runtime/pages/cairo_fonts.h"
#include "runtime/sql/connection.h"
#include "app/host/worker_scratch.h"

namespace serve {

class WorkerDatabase {
 public:
  explicit WorkerDatabase(std::string path_or_url) : path_or_url_(std::move(path_or_url)) {}

  // Gives `session` the worker's connection, opening it when the worker has none, its faces and
  // its scratch folder (scratch_folder empty when it cannot be made: scratch_error() says why).
  // On error (the database cannot be reached, is not one, ...) the session has no connection.
  runtime::Status lend_to(appdata::RunSession& session);
  // Takes the connection back from `session`; drops it when `broken`, or when the connection
  // says it gave up, so that the next request opens it again.
  void take_back(appdata::RunSession& session, bool broken);
  // Why the scratch folder could not be made (an errno value), when the session has none.
  int scratch_error() const { return scratch_.error(); }

 private:
  std::string path_or_url_;
  std::unique_ptr<runtime::sql::Connection> connection_;
  std::shared_ptr<runtime::pages::FontFaces> faces_ = std::make_shared<runtime::pages::FontFaces>();
  app::host::WorkerScratch scratch_{"voska-serve-"};
};

// A request's run session on its worker's connection, given back when the request ends.
class LentSession {
 public:
  explicit LentSession(WorkerDatabase& database) : database_(database) {
    // The worker is the request's one thread, as print-all's worker is its loan's: the form
    // draws its document and writes its spreadsheet on it (the same bytes) instead of starting
    // two threads for each request.
    session_.threads_of_its_own = false;
    opened_ = database_.lend_to(session_);
  }
  ~LentSession() { database_.take_back(session_, broken_); }
  LentSession(const LentSession&) = delete;
  LentSession& operator=(const LentSession&) = delete;

  // Whether the database could be given; the failure's message and outcome when not.
  const runtime::Status& opened() const { return opened_; }
  appdata::RunSession& session() { return session_; }
  // Why the session has no scratch folder (an errno value), when it has none.
  int scratch_error() const { return database_.scratch_error(); }
  // The request found the connection broken: the worker opens another for the next one.
  void mark_broken() { broken_ = true; }

 private:
  WorkerDatabase& database_;
  appdata::RunSession session_;
  runtime::Status opened_ = runtime::Status::ok();
  bool broken_ = false;
};

}  // namespace serve
