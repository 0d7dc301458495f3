/*
 * Creates the service's SQLite tables and indexes from one script of CREATE ... IF NOT EXISTS
 * statements, run under the database lock. A table that already exists is left as it is, even if
 * its columns differ from this script. Sessions, extractions and favorites refer to accounts
 * through foreign keys declared ON DELETE CASCADE. Extractions and favorites also refer to lines
 * by sn, which the pool generator fills.
 */
#include "schema.hpp"

namespace orvex::service {

namespace {

// Passwords, session ids and proxy secrets are stored only as hashes.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  ip_balance INTEGER NOT NULL DEFAULT 0 CHECK (ip_balance >= 0),
  level INTEGER NOT NULL DEFAULT 0,
  total_money REAL NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS lines (
  sn TEXT PRIMARY KEY,
  exit_slot INTEGER NOT NULL,
  ip TEXT NOT NULL,
  ip_num INTEGER NOT NULL,
  country TEXT NOT NULL,
  state TEXT NOT NULL,
  city TEXT NOT NULL,
  postal TEXT NOT NULL,
  isp TEXT NOT NULL,
  asn TEXT NOT NULL,
  continent TEXT NOT NULL,
  server_region TEXT NOT NULL,
  online INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS extractions (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  sn TEXT NOT NULL REFERENCES lines(sn),
  type INTEGER NOT NULL CHECK (type IN (0, 1)),
  port INTEGER NOT NULL,
  charged INTEGER NOT NULL,
  bind_time INTEGER NOT NULL,
  proxy_user TEXT NOT NULL UNIQUE,
  proxy_pass_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS extractions_by_account ON extractions(account_id, bind_time);
CREATE INDEX IF NOT EXISTS extractions_by_line ON extractions(account_id, sn, bind_time);
CREATE TABLE IF NOT EXISTS favorites (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  sn TEXT NOT NULL REFERENCES lines(sn),
  remark TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  PRIMARY KEY (account_id, sn)
);
CREATE TABLE IF NOT EXISTS feedback (
  id INTEGER PRIMARY KEY,
  account_id INTEGER,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  content TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)SQL";

}  // namespace

bool ensureSchema(Database& db) {
  auto guard = db.lock();
  // Returns exec's result for the whole script. Under these constraints, a write that makes
  // ip_balance negative or sets an extraction type other than 0 or 1 fails. The favorites primary
  // key refuses a second favorite of the same line by one account.
  return db.exec(kSchema);
}

}  // namespace orvex::service
