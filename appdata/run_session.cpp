#include "appdata/run_session.h"

#include <utility>

#include "appdata/database.h"
#include "runtime/sql/connection.h"
#include "runtime/window/batch_windows.h"

namespace appdata {
namespace {

// The scoped binding of SessionScope: it holds no run's state, only which session the
// thread's call of VOSKA runs on.
thread_local RunSession* t_current = nullptr;

}  // namespace

RunSession::RunSession() = default;

RunSession::RunSession(std::unique_ptr<runtime::sql::Connection> connection) : connection_(std::move(connection)) {}

RunSession::~RunSession() {
  // The windows may still hold what the run showed; they end before the records they showed.
  windows_.reset();
  end_statements();
}

void RunSession::end_statements() {
  for (Table* table : tables_) table->end_statement();
}

runtime::Status RunSession::open_database(std::string_view path_or_url) {
  close_database();
  runtime::Result<std::unique_ptr<runtime::sql::Connection>> opened = open_payroll_database(path_or_url);
  if (!opened) return opened.status();
  connection_ = std::move(*opened);
  return runtime::Status::ok();
}

void RunSession::close_database() { (void)take_connection(); }

void RunSession::lend_connection(std::unique_ptr<runtime::sql::Connection> connection) {
  close_database();
  connection_ = std::move(connection);
}

std::unique_ptr<runtime::sql::Connection> RunSession::take_connection() {
  for (Table* table : tables_) {
    table->end_statement();
    // Another database may order its columns otherwise.
    table->forget_columns();
  }
  return std::move(connection_);
}

runtime::window::WindowSystem& RunSession::windows() {
  if (!windows_) windows_ = runtime::window::make_batch_windows(runtime::window::BatchAnswers{});
  return *windows_;
}

void RunSession::set_windows(std::unique_ptr<runtime::window::WindowSystem> backend) { windows_ = std::move(backend); }

runtime::pages::FontFaces& RunSession::font_faces() {
  if (!font_faces_) font_faces_ = std::make_shared<runtime::pages::FontFaces>();
  return *font_faces_;
}

void RunSession::lend_font_faces(std::shared_ptr<runtime::pages::FontFaces> faces) { font_faces_ = std::move(faces); }

RunSession* current_session() { return t_current; }

SessionScope::SessionScope(RunSession& session) : before_(t_current) { t_current = &session; }

SessionScope::~SessionScope() { t_current = before_; }

}  // namespace appdata
