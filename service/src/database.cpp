/*
 * Wraps SQLite in three types. Statement prepares SQL once, then binds, steps and reads columns.
 * Database owns the connection plus a heap-held recursive mutex that callers take through lock().
 * Transaction issues BEGIN IMMEDIATE and rolls back in its destructor unless commit ran. After a
 * failed prepare the statement handle is null, binds are ignored and step returns SQLITE_MISUSE,
 * so callers see the failure at step or run.
 */
#include "database.hpp"

#include <memory>

#include "orvex/common/logger.hpp"

namespace orvex::service {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The SQLite error text is logged together with the SQL itself.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    Logger::line("service: cannot prepare SQL (" + std::string(sqlite3_errmsg(db)) + "): " + std::string(sql));
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string passed to bind may be
  // destroyed before step.
  if (stmt_) sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, double value) {
  if (stmt_) sqlite3_bind_double(stmt_, index, value);
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (stmt_) sqlite3_bind_null(stmt_, index);
  return *this;
}

// SQLITE_ROW and SQLITE_DONE are normal results; anything else, such as SQLITE_BUSY after the busy
// timeout, is logged and returned unchanged.
int Statement::step() {
  if (!stmt_) return SQLITE_MISUSE;
  const int rc = sqlite3_step(stmt_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Logger::line("service: SQL step failed: " + std::string(sqlite3_errmsg(db_)));
  }
  return rc;
}

bool Statement::run() { return step() == SQLITE_DONE; }

void Statement::reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// Uses sqlite3_column_bytes, so text with embedded NUL bytes keeps its full length; a NULL column
// gives an empty string.
std::string Statement::text(int column) const {
  const auto* p = sqlite3_column_text(stmt_, column);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::optional<Database> Database::open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  // FULLMUTEX serialises calls on the connection inside SQLite. The recursive mutex still covers
  // multi-call sequences such as an UPDATE followed by changes().
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return std::nullopt;
  }
  // Waits up to 5000 ms on a lock held by another connection, such as the admin command, before a
  // statement reports SQLITE_BUSY.
  sqlite3_busy_timeout(db, 5000);
  Database out(db);
  if (!out.exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;")) {
    if (error) *error = "cannot set database pragmas";
    return std::nullopt;
  }
  return out;
}

Database::Database(sqlite3* db) : db_(db), mutex_(std::make_unique<std::recursive_mutex>()) {}

// The mutex lives behind a unique_ptr so that moving Database into std::optional keeps it usable.
// The moved-from object gets a null handle, so its destructor does not close the connection.
Database::Database(Database&& other) noexcept : db_(other.db_), mutex_(std::move(other.mutex_)) { other.db_ = nullptr; }

Database::~Database() {
  if (db_) sqlite3_close(db_);
}

bool Database::exec(std::string_view sql) {
  char* message = nullptr;
  const std::string owned(sql);
  if (sqlite3_exec(db_, owned.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    Logger::line("service: SQL failed (" + std::string(message ? message : "?") + ")");
    sqlite3_free(message);
    return false;
  }
  return true;
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

// IMMEDIATE takes the write lock at BEGIN, so no other writer can slip in between bind's balance
// read and its update. If BEGIN fails, open_ stays false and commit returns false.
Transaction::Transaction(Database& db) : db_(db) { open_ = db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (open_) db_.exec("ROLLBACK");
}

bool Transaction::commit() {
  if (!open_) return false;
  // open_ is cleared before COMMIT, so the destructor does not send ROLLBACK after a COMMIT
  // attempt, even a failed one.
  open_ = false;
  return db_.exec("COMMIT");
}

}  // namespace orvex::service
