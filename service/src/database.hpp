#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::service {

// One prepared statement. Every value reaches SQLite through bind(); no SQL is
// ever assembled from input.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, double value);
  Statement& bindNull(int index);

  // SQLITE_ROW: a row is ready; SQLITE_DONE: finished; anything else failed.
  int step();
  // step() expecting SQLITE_DONE; false on any failure (logged).
  bool run();
  void reset();

  std::string text(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  bool isNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// The service's SQLite database. Connections are shared by many HTTP threads,
// so every use takes the lock (lock()); SQLite itself is opened in WAL mode so
// the admin command line can write while the service runs.
class Database {
 public:
  // Nothing (with the reason in *error) when the file cannot be opened.
  static std::optional<Database> open(const std::string& path, std::string* error);
  Database(Database&& other) noexcept;
  Database& operator=(Database&&) = delete;
  ~Database();

  sqlite3* handle() const { return db_; }
  std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(*mutex_); }
  // Runs SQL without parameters (schema, pragmas, transactions).
  bool exec(std::string_view sql);
  std::int64_t lastInsertId() const;
  int changes() const;

 private:
  explicit Database(sqlite3* db);
  sqlite3* db_;
  std::unique_ptr<std::recursive_mutex> mutex_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless commit() was called.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  bool commit();

 private:
  Database& db_;
  bool open_ = false;
};

}  // namespace orvex::service
