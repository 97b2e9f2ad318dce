#include "runtime/sql/postgres_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/core/interruption.h"
#include "runtime/sql/libpq.h"
#include "runtime/sql/postgres_address.h"
#include "runtime/sql/postgres_outcomes.h"
#include "runtime/sql/postgres_settings.h"
#include "runtime/sql/row_texts.h"
#include "runtime/sql/statement_cache.h"

namespace runtime::sql {
namespace {

// libpq's functions. A connection exists only once open_postgres has loaded them.
const LibPq& pq() {
  static const LibPq* const loaded = *libpq();
  return *loaded;
}

// Prepared statements kept per connection: more than a run sends over and over.
constexpr size_t kCachedStatements = 64;

// libpq's message on one line, as every halt message is one line (a batch's stderr and its
// summary hold one line per loan): its lines, which libpq indents with a tab when they go on
// with the one before, joined with "; " (or a blank after a stop).
std::string one_line(const char* message) {
  std::string text;
  bool line_break = false;
  for (const char* c = message != nullptr ? message : ""; *c != '\0'; ++c) {
    if (*c == '\n' || *c == '\r') {
      line_break = true;
    } else if (line_break && (*c == ' ' || *c == '\t')) {
      continue;
    } else {
      if (line_break && !text.empty()) text += std::strchr(".:;,?!", text.back()) != nullptr ? " " : "; ";
      line_break = false;
      text += *c == '\t' ? ' ' : *c;
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string result_error(const PGresult* result, PGconn* conn) {
  const char* primary = result != nullptr ? pq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (primary != nullptr) return one_line(primary);
  std::string text = one_line(pq().PQerrorMessage(conn));
  return text.empty() ? "error desconocido del servidor" : text;
}

// The refusal `result` tells, with the outcome of its SQLSTATE (a missing right is 77).
Status result_status(const PGresult* result, PGconn* conn) {
  const char* sqlstate = result != nullptr ? pq().PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const Outcome outcome = statement_refusal_outcome(sqlstate);
  return outcome == Outcome::kFailed ? Status::error(result_error(result, conn))
                                     : Status::error(outcome, result_error(result, conn));
}

struct ResultDeleter {
  void operator()(PGresult* result) const { pq().PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

void ignore_notice(void*, const char*) {}

class PostgresConnection;

class PostgresCursor : public Cursor {
 public:
  explicit PostgresCursor(PostgresConnection* owner) : owner_(owner) {}
  ~PostgresCursor() override;
  PostgresCursor(const PostgresCursor&) = delete;
  PostgresCursor& operator=(const PostgresCursor&) = delete;

  Result<bool> next() override;
  int column_count() const override { return row_ ? pq().PQnfields(row_.get()) : 0; }
  std::string_view column_name(int column) const override {
    const char* name = row_ ? pq().PQfname(row_.get(), column) : nullptr;
    return name != nullptr ? name : "";
  }
  Value value(int column) const override {
    Value v;
    if (!row_ || pq().PQgetisnull(row_.get(), 0, column)) return v;
    v.kind = Value::Kind::kText;
    // A database in SQL_ASCII hands on its bytes unchecked, whatever the client encoding.
    v.text = texts_.utf8(column, std::string_view(pq().PQgetvalue(row_.get(), 0, column),
                                                  static_cast<size_t>(pq().PQgetlength(row_.get(), 0, column))));
    return v;
  }

  // Reads and drops whatever the server still sends for this statement; the cursor then
  // reports the end. Keeps the last row so that values stay readable.
  void finish();
  // Reads the rest of this statement's result into memory, so that the connection is free for
  // another statement and this cursor still reads on from where it stood.
  void detach();

 private:
  PostgresConnection* owner_;
  ResultPtr row_;
  mutable RowTexts texts_;
  std::deque<ResultPtr> pending_;  // the rest of a detached result, error included
  std::optional<Status> failure_;  // a wait that failed while detaching, told after pending_
  bool detached_ = false;
  bool done_ = false;
};

class PostgresConnection : public Connection {
 public:
  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  // From now on the driver waits for an answer at most `limit`.
  void set_answer_limit(std::chrono::milliseconds limit) { answer_limit_ = limit; }

  // The next result of the statement sent last, null after its last one. Waits for the server
  // at most the answer limit and watches for an interruption meanwhile. A server that does not
  // answer in time, a lost connection or an interruption is an error, and the connection is
  // then given up: every later call fails at once with the same error, nothing waits again.
  Result<ResultPtr> next_result();
  bool given_up() const override { return given_up_.has_value(); }
  ~PostgresConnection() override {
    assert(active_ == nullptr && "a cursor outlives its connection");
    pq().PQfinish(conn_);
  }
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  PGconn* conn() const { return conn_; }

  Result<std::unique_ptr<Cursor>> query(std::string_view text,
                                        std::span<const std::string_view> params) override {
    end_active();
    if (given_up_) return *given_up_;
    Result<std::string> name = prepared_name(text);
    if (!name) return name.status();
    std::vector<std::string> values(params.begin(), params.end());
    std::vector<const char*> pointers;
    for (const std::string& value : values) {
      // libpq passes parameters as C strings; a NUL would silently cut the value.
      if (value.find('\0') != std::string::npos) return Status::error("un parámetro contiene un carácter nulo");
      pointers.push_back(value.c_str());
    }
    if (pq().PQsendQueryPrepared(conn_, name->c_str(), static_cast<int>(pointers.size()), pointers.data(), nullptr,
                            nullptr, 0) == 0) {
      return lost();
    }
    pq().PQsetSingleRowMode(conn_);
    auto cursor = std::make_unique<PostgresCursor>(this);
    active_ = cursor.get();
    return std::unique_ptr<Cursor>(std::move(cursor));
  }

  Status execute_script(std::string_view script) override {
    end_active();
    if (given_up_) return *given_up_;
    if (pq().PQsendQuery(conn_, std::string(script).c_str()) == 0) return lost();
    // Every result is read; the first that failed tells why the script failed.
    std::optional<Status> failed;
    for (;;) {
      Result<ResultPtr> result = next_result();
      if (!result) return result.status();
      if (!*result) break;
      const ExecStatusType status = pq().PQresultStatus(result->get());
      if (!failed && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        failed = result_status(result->get(), conn_);
      }
    }
    return failed ? *failed : Status::ok();
  }

  Result<std::vector<std::string>> table_columns(std::string_view table) override {
    // to_regclass resolves the name along the search path with the case folding of an
    // unquoted name, exactly as the procedure's statements will.
    std::string_view params[] = {table};
    return first_column(*this, 
        "SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass($1) "
        "AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
        params);
  }

  Status begin_read_snapshot() override {
    return execute_script("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  }

  Status make_key_generated(std::string_view table, std::string_view column) override {
    // Unquoted, so that the names fold to lower case as in the statements that created the table.
    if (!is_plain_name(table) || !is_plain_name(column)) return Status::error("nombre de tabla o columna no válido");
    return execute_script("ALTER TABLE " + std::string(table) + " ALTER COLUMN " + std::string(column) +
                          " ADD GENERATED BY DEFAULT AS IDENTITY");
  }

  Status make_text_byte_ordered(std::string_view table, std::string_view column) override {
    if (!is_plain_name(table) || !is_plain_name(column)) return Status::error("nombre de tabla o columna no válido");
    // The column keeps its type (and width); only its collation changes, and its indexes with it.
    std::string_view params[] = {table, column};
    Result<std::vector<std::string>> type = first_column(*this,
        "SELECT format_type(atttypid, atttypmod) FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass($1) "
        "AND attname = lower($2) AND attnum > 0 AND NOT attisdropped",
        params);
    if (!type) return type.status();
    if (type->empty()) return Status::error("no existe la columna " + std::string(table) + "." + std::string(column));
    return execute_script("ALTER TABLE " + std::string(table) + " ALTER COLUMN " + std::string(column) + " TYPE " +
                          type->front() + " COLLATE \"C\"");
  }

  void release(PostgresCursor* cursor) {
    if (active_ == cursor) active_ = nullptr;
  }

 private:
  void end_active() {
    if (active_ != nullptr) {
      active_->detach();
      active_ = nullptr;
    }
  }

  Result<std::string> prepared_name(std::string_view text) {
    if (const std::string* found = prepared_.find(text)) return *found;
    std::string name = "voska_" + std::to_string(++statements_made_);
    if (given_up_) return *given_up_;
    if (pq().PQsendPrepare(conn_, name.c_str(), std::string(text).c_str(), 0, nullptr) == 0) return lost();
    std::optional<Status> failed;
    for (;;) {
      Result<ResultPtr> result = next_result();
      if (!result) return result.status();
      if (!*result) break;
      if (!failed && pq().PQresultStatus(result->get()) != PGRES_COMMAND_OK) {
        failed = result_status(result->get(), conn_);
      }
    }
    if (failed) return *failed;
    prepared_.insert(text, name);
    // No cursor reads a prepared statement any more here: the one still active was read into
    // memory before this statement was prepared.
    if (std::optional<std::string> gone = prepared_.take_overflow([](const std::string&) { return true; })) {
      if (Status dropped = deallocate(*gone); !dropped) return dropped;
    }
    return name;
  }

  // Lets the server forget the prepared statement `name`.
  Status deallocate(const std::string& name) {
    if (given_up_) return *given_up_;
    if (pq().PQsendQuery(conn_, ("DEALLOCATE " + name).c_str()) == 0) return lost();
    for (;;) {
      Result<ResultPtr> result = next_result();
      if (!result) return result.status();
      if (!*result) return Status::ok();
    }
  }

  // Gives the connection up with `status`, which every later call returns.
  Status give_up(const Status& status) {
    if (!given_up_) given_up_ = status;
    return *given_up_;
  }
  Status lost() {
    return give_up(
        Status::error("Se perdió la conexión con el servidor PostgreSQL: " + one_line(pq().PQerrorMessage(conn_))));
  }

  PGconn* conn_;
  std::chrono::milliseconds answer_limit_ = kDefaultStatementTimeout + kAnswerGrace;
  std::optional<Status> given_up_;
  PostgresCursor* active_ = nullptr;
  StatementCache<std::string> prepared_{kCachedStatements};  // the prepared statements' names
  uint64_t statements_made_ = 0;
};

Result<ResultPtr> PostgresConnection::next_result() {
  if (given_up_) return *given_up_;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + answer_limit_;
  while (pq().PQisBusy(conn_) != 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return give_up(Status::error("El servidor PostgreSQL no respondió en " +
                                   std::to_string(std::chrono::ceil<std::chrono::seconds>(answer_limit_).count()) +
                                   " segundos: la conexión se da por perdida."));
    }
    pollfd waits[2] = {{pq().PQsocket(conn_), POLLIN, 0}, {runtime::interruption_fd(), POLLIN, 0}};
    const int ready = poll(waits, waits[1].fd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) return lost();
    if (const int signal_number = runtime::interruption_signal(); signal_number != 0) {
      return give_up(Status::error(runtime::signal_outcome(signal_number), runtime::interruption_message(signal_number)));
    }
    if (ready > 0 && (waits[0].revents != 0) && pq().PQconsumeInput(conn_) == 0) return lost();
  }
  return ResultPtr(pq().PQgetResult(conn_));
}

PostgresCursor::~PostgresCursor() {
  finish();
  owner_->release(this);
}

Result<bool> PostgresCursor::next() {
  if (done_) return false;
  ResultPtr result;
  if (detached_) {
    if (!pending_.empty()) {
      result = std::move(pending_.front());
      pending_.pop_front();
    }
  } else {
    Result<ResultPtr> taken = owner_->next_result();
    if (!taken) {
      done_ = true;
      owner_->release(this);
      return taken.status();
    }
    result = std::move(*taken);
  }
  if (!result && failure_) {
    done_ = true;
    return *failure_;
  }
  ExecStatusType status = pq().PQresultStatus(result.get());
  if (result && status == PGRES_SINGLE_TUPLE) {
    row_ = std::move(result);
    texts_.next_row();
    return true;
  }
  if (!result || status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
    finish();
    return false;
  }
  Status refused = result_status(result.get(), owner_->conn());
  finish();
  return refused;
}

void PostgresCursor::finish() {
  if (done_) return;
  done_ = true;
  pending_.clear();
  if (!detached_) {
    // Drops the rest; a connection given up has nothing more to give.
    for (;;) {
      Result<ResultPtr> rest = owner_->next_result();
      if (!rest || !*rest) break;
    }
  }
  owner_->release(this);
}

void PostgresCursor::detach() {
  if (done_ || detached_) return;
  for (;;) {
    Result<ResultPtr> rest = owner_->next_result();
    if (!rest) {
      failure_ = rest.status();
      break;
    }
    if (!*rest) break;
    pending_.push_back(std::move(*rest));
  }
  detached_ = true;
  owner_->release(this);
}

}  // namespace

// What a failed connection comes to. libpq gives no error code for it, but asking the server
// whether it accepts connections at all tells an unreachable server (try again later) from
// one that refused this database or this login.
// libpq's keyword and value arrays for `parameters`, ended by nulls.
struct ConnectArrays {
  explicit ConnectArrays(const std::vector<std::pair<std::string, std::string>>& parameters) {
    for (const auto& [keyword, value] : parameters) {
      keywords.push_back(keyword.c_str());
      values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
  }
  std::vector<const char*> keywords;
  std::vector<const char*> values;
};

Outcome connection_outcome(const std::string& url, const std::string& message) {
  if (std::optional<Outcome> told = connection_refusal_outcome(message)) return *told;
  // Asked with a short connect timeout of its own (after the URL, so it wins): the connection
  // has already waited its full time, and a server that never answers must not hang the ping.
  auto parameters = connect_parameters(url);
  parameters.emplace_back("connect_timeout", "2");
  const ConnectArrays arrays(parameters);
  const PGPing ping = pq().PQpingParams(arrays.keywords.data(), arrays.values.data(), 1);
  if (ping == PQPING_NO_RESPONSE || ping == PQPING_REJECT) return Outcome::kUnreachable;
  if (ping == PQPING_NO_ATTEMPT) return Outcome::kUsage;  // the URL itself is wrong
  // The server's own text, English unless the server is set otherwise.
  if (message.find("database \"") != std::string::npos && message.find("does not exist") != std::string::npos) {
    return Outcome::kNoDatabase;
  }
  return Outcome::kLoginRefused;
}

Result<std::unique_ptr<Connection>> open_postgres(const std::string& url, OpenMode mode) {
  if (Result<const LibPq*> loaded = libpq(); !loaded) return loaded.status();
  const auto parameters = connect_parameters(url);
  const ConnectArrays arrays(parameters);
  PGconn* conn = pq().PQconnectdbParams(arrays.keywords.data(), arrays.values.data(), 1);
  if (conn == nullptr) return Status::error("No se pudo conectar con PostgreSQL: sin memoria");
  if (pq().PQstatus(conn) != CONNECTION_OK) {
    std::string message = one_line(pq().PQerrorMessage(conn));
    pq().PQfinish(conn);
    const Outcome outcome = connection_outcome(url, message);
    const char* lead = outcome == Outcome::kUnreachable  ? "No se puede llegar al servidor PostgreSQL: "
                       : outcome == Outcome::kNoDatabase ? "La base de datos PostgreSQL no existe: "
                       : outcome == Outcome::kUsage      ? "La dirección de PostgreSQL no es válida: "
                       : outcome == Outcome::kLocked
                           ? "El servidor PostgreSQL no admite más conexiones por ahora (inténtelo de nuevo): "
                           : "PostgreSQL rechazó la conexión: ";
    // libpq quotes the URL, or the part of it it could not read: never with its password.
    return Status::error(outcome, without_password(lead + message, url));
  }
  pq().PQsetNoticeProcessor(conn, ignore_notice, nullptr);
  auto connection = std::make_unique<PostgresConnection>(conn);
  // A database in SQL_ASCII stores bytes unchecked, and the server refuses to hand such bytes
  // on as UTF8; they are taken as they are, and the rows read them as UTF-8 or Windows-1252.
  const char* server_encoding = pq().PQparameterStatus(conn, "server_encoding");
  const char* client_encoding =
      server_encoding != nullptr && std::string_view(server_encoding) == "SQL_ASCII" ? "SQL_ASCII" : "UTF8";
  if (pq().PQsetClientEncoding(conn, client_encoding) != 0) {
    return Status::error(std::string("PostgreSQL no acepta la codificación ") + client_encoding);
  }
  std::string session =
      "SET standard_conforming_strings = on; SET datestyle = 'ISO, YMD'; SET extra_float_digits = 1;";
  if (mode == OpenMode::kReadOnly) session += " SET default_transaction_read_only = on;";
  if (Status set = connection->execute_script(session); !set) {
    return Status::error("No se pudo preparar la sesión de PostgreSQL: " + set.message());
  }
  // The statement timeout the session has (from the URL's options, PGOPTIONS, the role or the
  // database), or the driver's default when it has none; the driver waits a little longer.
  Result<std::vector<std::string>> shown = first_column(*connection, "SHOW statement_timeout");
  if (!shown) return Status::error("No se pudo preparar la sesión de PostgreSQL: " + shown.message());
  std::optional<std::chrono::milliseconds> timeout =
      shown->empty() ? std::nullopt : parse_server_duration(shown->front());
  if (!timeout || timeout->count() == 0) {
    const std::string set_default =
        "SET statement_timeout = '" + std::to_string(kDefaultStatementTimeout.count()) + "s'";
    if (Status set = connection->execute_script(set_default); !set) {
      return Status::error("No se pudo preparar la sesión de PostgreSQL: " + set.message());
    }
    timeout = kDefaultStatementTimeout;
  }
  connection->set_answer_limit(*timeout + kAnswerGrace);
  return std::unique_ptr<Connection>(std::move(connection));
}

}  // namespace runtime::sql
