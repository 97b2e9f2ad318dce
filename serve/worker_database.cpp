/*
 * The connection moves to the request's session in lend_to and comes back in take_back, which must
 * follow before the worker lends again.
 */
#include "serve/worker_database.h"

namespace serve {

runtime::Status WorkerDatabase::lend_to(appdata::RunSession& session) {
  if (connection_ == nullptr) {
    appdata::RunSession opening;
    if (runtime::Status opened = opening.open_database(path_or_url_); !opened) return opened;
    connection_ = opening.take_connection();
  }
  session.lend_connection(std::move(connection_));
  session.lend_font_faces(faces_);
  session.scratch_folder = scratch_.ensure();
  return runtime::Status::ok();
}

void WorkerDatabase::take_back(appdata::RunSession& session, bool broken) {
  connection_ = session.take_connection();
  // The null test comes first because a session whose lend_to failed may bring no connection back.
  if (connection_ != nullptr && (broken || connection_->given_up())) connection_.reset();
}

}  // namespace serve
