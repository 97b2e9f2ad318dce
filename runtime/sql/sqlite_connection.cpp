#include "runtime/sql/sqlite_connection.h"

#include <sqlite3.h>

#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/sql/row_texts.h"
#include "runtime/sql/statement_cache.h"
#include "runtime/values/utf8.h"

namespace runtime::sql {
namespace {

constexpr int kBusyTimeoutMs = 5000;
// Prepared statements kept per connection: more than a run sends over and over (20 forms of 24
// to 120 installments take the same instructions with 16 as with 64, callgrind). Each keeps its
// program and column names in the process, about 7 KiB (massif), and a listing has a connection
// per core: with 32 instead of 64, `voska loans` of 20,000 loans peaks at 21.9 MiB instead of
// 26.1. (PostgreSQL's statements live on the server; its driver keeps 64.)
constexpr size_t kCachedStatements = 32;

// The page cache of each connection, in KiB: SQLite's own default is 2 MiB, which a batch or a
// listing with one connection per core multiplies by the cores while the system's file cache
// already holds the same pages. VOSKA_SQLITE_CACHE_KIB (16 to 1048576) sets another.
constexpr long kDefaultPageCacheKib = 128;
constexpr long kFewestPageCacheKib = 16;
constexpr long kMostPageCacheKib = 1L << 20;

long page_cache_kib() {
  static const long kib = [] {
    const char* given = std::getenv("VOSKA_SQLITE_CACHE_KIB");
    if (given == nullptr || *given == '\0') return kDefaultPageCacheKib;
    char* end = nullptr;
    const long value = std::strtol(given, &end, 10);
    return *end == '\0' && value >= kFewestPageCacheKib && value <= kMostPageCacheKib ? value : kDefaultPageCacheKib;
  }();
  return kib;
}

// SQLite's message for the last error; it may quote bytes of the statement, so it is made UTF-8.
std::string last_error(sqlite3* db) { return utf8_text(sqlite3_errmsg(db)); }

// What an SQLite failure comes to: a lock another program holds is worth trying again; a
// file that is not a database (or no longer one) is no database.
Outcome outcome_of(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Outcome::kLocked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN: return Outcome::kNoDatabase;
    default: return Outcome::kFailed;
  }
}

Status failure(sqlite3* db, int rc) {
  const Outcome outcome = outcome_of(rc);
  if (outcome == Outcome::kLocked) {
    return Status::error(outcome, std::string("la base de datos está bloqueada por otro programa; inténtelo de nuevo (") +
                                      last_error(db) + ")");
  }
  return Status::error(outcome, last_error(db));
}

// A prepared statement kept for its text, with the positions of its parameters $1, $2, ...
// found once; `busy` while a cursor reads it.
struct CachedStatement {
  sqlite3_stmt* statement = nullptr;
  std::vector<int> parameters;
  bool busy = false;
};

// The positions of the parameters $1 ... $n of `statement` (n: the statement's count of
// parameters); 0 for a name that the statement lacks.
std::vector<int> parameter_positions(sqlite3_stmt* statement) {
  std::vector<int> positions;
  const int count = sqlite3_bind_parameter_count(statement);
  for (int i = 1; i <= count; ++i) {
    positions.push_back(sqlite3_bind_parameter_index(statement, ("$" + std::to_string(i)).c_str()));
  }
  return positions;
}

class SqliteCursor : public Cursor {
 public:
  // `cached` is null for a statement the cursor owns (its text was busy in another cursor).
  SqliteCursor(sqlite3* db, sqlite3_stmt* statement, CachedStatement* cached)
      : db_(db), statement_(statement), cached_(cached) {}
  ~SqliteCursor() override {
    if (cached_ != nullptr) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
      cached_->busy = false;
    } else {
      sqlite3_finalize(statement_);
    }
  }
  SqliteCursor(const SqliteCursor&) = delete;
  SqliteCursor& operator=(const SqliteCursor&) = delete;

  // Binds `params` to the parameters at `positions`. The cursor keeps one copy of all the
  // texts for as long as it reads, so SQLite needs no copy of its own.
  Status bind(const std::vector<int>& positions, std::span<const std::string_view> params) {
    if (positions.size() != params.size()) {
      return Status::error("la sentencia espera " + std::to_string(positions.size()) + " parámetros y recibió " +
                           std::to_string(params.size()));
    }
    size_t total = 0;
    for (std::string_view param : params) total += param.size();
    bound_texts_.reserve(total);
    for (size_t i = 0; i < params.size(); ++i) {
      if (positions[i] == 0) return Status::error("la sentencia no tiene el parámetro $" + std::to_string(i + 1));
      const size_t start = bound_texts_.size();
      bound_texts_.append(params[i]);
      int rc = sqlite3_bind_text64(statement_, positions[i], bound_texts_.data() + start, params[i].size(),
                                   SQLITE_STATIC, SQLITE_UTF8);
      if (rc != SQLITE_OK) return Status::error(last_error(db_));
    }
    return Status::ok();
  }

  Result<bool> next() override {
    if (done_) return false;
    texts_.next_row();
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc == SQLITE_DONE) return false;
    return failure(db_, rc);
  }
  int column_count() const override { return sqlite3_column_count(statement_); }
  std::string_view column_name(int column) const override {
    const char* name = sqlite3_column_name(statement_, column);
    return name != nullptr ? name : "";
  }
  Value value(int column) const override {
    Value v;
    // The column's value is fetched once and read through the sqlite3_value calls, which
    // skip the connection's lock: the connection has none (NOMUTEX) and one thread uses it.
    sqlite3_value* stored = sqlite3_column_value(statement_, column);
    switch (sqlite3_value_type(stored)) {
      case SQLITE_NULL: return v;
      case SQLITE_INTEGER:
        v.kind = Value::Kind::kInteger;
        v.integer = sqlite3_value_int64(stored);
        break;
      case SQLITE_FLOAT:
        v.kind = Value::Kind::kReal;
        v.real = sqlite3_value_double(stored);
        break;
      default: v.kind = Value::Kind::kText; break;
    }
    // The text form is read last: asking for it may convert the stored value's copy.
    const unsigned char* text = sqlite3_value_text(stored);
    int bytes = sqlite3_value_bytes(stored);
    if (text != nullptr) {
      v.text = texts_.utf8(column, std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)));
    }
    return v;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_;
  CachedStatement* cached_;
  std::string bound_texts_;  // the parameters' texts, one after another (never reallocated once bound)
  mutable RowTexts texts_;
  bool done_ = false;
};

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    cache_.for_each([](CachedStatement& entry) {
      assert(!entry.busy && "a cursor outlives its connection");
      sqlite3_finalize(entry.statement);
    });
    sqlite3_close(db_);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Result<std::unique_ptr<Cursor>> query(std::string_view text,
                                        std::span<const std::string_view> params) override {
    CachedStatement* cached = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::vector<int> own_parameters;  // of a statement that is not kept
    const std::vector<int>* parameters = nullptr;
    CachedStatement* found = cache_.find(text);
    if (found != nullptr && !found->busy) {
      cached = found;
      statement = cached->statement;
      parameters = &cached->parameters;
    } else {
      Result<sqlite3_stmt*> prepared = prepare(text);
      if (!prepared) return prepared.status();
      statement = *prepared;
      std::vector<int> positions = parameter_positions(statement);
      if (found == nullptr) {
        // Busy from the start, so that making room never lets this one go.
        cached = &cache_.insert(text, CachedStatement{statement, std::move(positions), true});
        parameters = &cached->parameters;
        if (auto gone = cache_.take_overflow([](const CachedStatement& entry) { return !entry.busy; })) {
          sqlite3_finalize(gone->statement);
        }
      } else {
        own_parameters = std::move(positions);
        parameters = &own_parameters;
      }
    }
    if (cached != nullptr) cached->busy = true;
    // A cursor that fails to bind gives its statement back as it ends.
    auto cursor = std::make_unique<SqliteCursor>(db_, statement, cached);
    if (Status bound = cursor->bind(*parameters, params); !bound) return bound;
    return std::unique_ptr<Cursor>(std::move(cursor));
  }

  Status execute_script(std::string_view script) override {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, std::string(script).c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return Status::ok();
    std::string text = message != nullptr ? utf8_text(message) : last_error(db_);
    sqlite3_free(message);
    return Status::error(outcome_of(rc), text);
  }

  Result<std::vector<std::string>> table_columns(std::string_view table) override {
    std::string_view params[] = {table};
    return first_column(*this, "SELECT name FROM pragma_table_info($1)", params);
  }

  // A deferred transaction: its first read takes the shared lock that holds the view.
  Status begin_read_snapshot() override { return execute_script("BEGIN"); }

  // An INTEGER PRIMARY KEY is the rowid, which SQLite numbers by itself.
  Status make_key_generated(std::string_view table, std::string_view column) override {
    if (!is_plain_name(table) || !is_plain_name(column)) return Status::error("nombre de tabla o columna no válido");
    return Status::ok();
  }

  Status make_text_byte_ordered(std::string_view table, std::string_view column) override {
    if (!is_plain_name(table) || !is_plain_name(column)) return Status::error("nombre de tabla o columna no válido");
    // Texts compare byte by byte already (BINARY, the default collation): the column need only exist.
    Result<std::vector<std::string>> columns = table_columns(table);
    if (!columns) return columns.status();
    for (const std::string& name : *columns) {
      if (sqlite3_stricmp(name.c_str(), std::string(column).c_str()) == 0) return Status::ok();
    }
    return Status::error("no existe la columna " + std::string(table) + "." + std::string(column));
  }

 private:
  Result<sqlite3_stmt*> prepare(std::string_view text) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_, text.data(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                &statement, &tail);
    if (rc != SQLITE_OK) return failure(db_, rc);
    if (statement == nullptr) return Status::error("la sentencia está vacía");
    // A second statement after the first would be silently ignored by SQLite; PostgreSQL
    // refuses it, and so do we.
    std::string_view rest(tail, static_cast<size_t>(text.data() + text.size() - tail));
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n' || rest.front() == '\t' ||
                             rest.front() == '\r' || rest.front() == ';')) {
      rest.remove_prefix(1);
    }
    if (!rest.empty()) {
      sqlite3_finalize(statement);
      return Status::error("la sentencia contiene más de una orden SQL");
    }
    return statement;
  }

  sqlite3* db_;
  StatementCache<CachedStatement> cache_{kCachedStatements};
};

// The authorizer of a connection opened for writing that only reads: query_only refuses every
// change to the database's tables, and this what it lets through: a pragma that sets or does
// something (a journal mode, a checkpoint), ATTACH (which makes a file), temporary objects.
// Only the reading pragmas the driver asks pass, and the bound of the connection's own page
// cache, which changes no file.
int only_reads(void*, int action, const char* name, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_PRAGMA:
      return name != nullptr && (sqlite3_stricmp(name, "table_info") == 0 || sqlite3_stricmp(name, "table_xinfo") == 0 ||
                                 sqlite3_stricmp(name, "cache_size") == 0)
                 ? SQLITE_OK
                 : SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_VTABLE: return SQLITE_DENY;
    default: return SQLITE_OK;
  }
}

// Whether the file at `path` begins as an SQLite database in WAL mode: its header's read and
// write versions (bytes 18 and 19) are 2.
bool in_wal_mode(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  if (!in.read(header, sizeof header)) return false;
  return std::string_view(header, 16) == std::string_view("SQLite format 3\0", 16) && header[18] == 2 &&
         header[19] == 2;
}

// The message of a read-only open that SQLite refused with `code` (extended), when the file
// itself is why: nullopt for any other.
std::optional<std::string> unreadable_file_message(int code, const std::string& quoted, const std::string& path,
                                                   bool wal) {
  if (wal && (code & 0xff) == SQLITE_CANTOPEN) {
    return "La base de datos " + quoted + " está en modo WAL y no se puede leer donde está: SQLite necesita crear \"" +
           path + "-shm\" a su lado, y su carpeta no admite escritura (un sistema de archivos de solo lectura, o la "
           "carpeta de otro usuario). Cópiela a una carpeta donde se pueda escribir, o pásela al modo de diario DELETE "
           "(sqlite3 " + path + " 'PRAGMA journal_mode=DELETE') donde se pueda escribir.";
  }
  if (code == SQLITE_READONLY_ROLLBACK) {
    return "La base de datos " + quoted + " tiene a medias una transacción de un programa que terminó sin acabarla "
           "(\"" + path + "-journal\"): hay que deshacerla antes de leerla, y voska solo lee. Ábrala una vez con un "
           "programa que pueda escribirla (sqlite3 " + path + " 'PRAGMA quick_check') y vuelva a intentarlo.";
  }
  return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<Connection>> open_sqlite(const std::string& path, OpenMode mode) {
  // SQLite counts its memory under a process-wide lock on every allocation unless told not
  // to, before its first use; no one here reads the counts.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  const std::string quoted = "\"" + path + "\"";
  if (mode != OpenMode::kCreate) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      return Status::error(Outcome::kNoDatabase, quoted + " es una carpeta, no un archivo de base de datos.");
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
      return Status::error(Outcome::kNoDatabase, "No existe el archivo de base de datos " + quoted + ".");
    }
  }
  // A WAL database read by a read-only connection keeps the "-wal" and "-shm" files it made
  // beside the database after the run: only a connection that may write removes them as the
  // last one closes. So a WAL database is opened for writing (SQLite falls back to reading
  // when the file cannot be written) and the connection refuses every change (query_only):
  // an authorizer refuses what query_only lets through. Nothing it sends can write the
  // database, and the run leaves nothing behind.
  const bool wal = mode == OpenMode::kReadOnly && in_wal_mode(path);
  int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  switch (mode) {
    case OpenMode::kReadOnly: flags |= wal ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY; break;
    case OpenMode::kReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::kCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db != nullptr ? last_error(db) : "sin memoria";
    sqlite3_close(db);
    return Status::error(outcome_of(rc), "No se pudo abrir la base de datos " + quoted + ": " + message);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);
  auto connection = std::make_unique<SqliteConnection>(db);
  if (wal) {
    if (Status reading = connection->execute_script("PRAGMA query_only = ON"); !reading) {
      return reading.with_context("No se pudo abrir la base de datos " + quoted + " solo para leer: ");
    }
    sqlite3_set_authorizer(db, only_reads, nullptr);
  }
  // Catches a file that is not an SQLite database now, with a clear message, instead of at
  // the first statement.
  if (Status checked = connection->execute_script("SELECT count(*) FROM sqlite_schema"); !checked) {
    if (std::optional<std::string> message = unreadable_file_message(sqlite3_extended_errcode(db), quoted, path, wal)) {
      return Status::error(Outcome::kNoDatabase, *message);
    }
    if (checked.outcome() == Outcome::kLocked) {
      return Status::error(Outcome::kLocked, "La base de datos " + quoted +
                                                 " está bloqueada por otro programa; inténtelo de nuevo.");
    }
    if (checked.outcome() == Outcome::kNoDatabase) {
      return Status::error(Outcome::kNoDatabase, quoted + " no es una base de datos SQLite: " + checked.message());
    }
    return checked.with_context("No se pudo leer la base de datos " + quoted + ": ");
  }
  // Once the file is known to be a database it can read: the bound reads its schema.
  if (Status bounded = connection->execute_script("PRAGMA cache_size = -" + std::to_string(page_cache_kib()));
      !bounded) {
    return bounded.with_context("No se pudo leer la base de datos " + quoted + ": ");
  }
  return std::unique_ptr<Connection>(std::move(connection));
}

}  // namespace runtime::sql
