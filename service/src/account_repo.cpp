/*
 * Stores accounts and login sessions in an SQLite database, taking db_'s lock around each
 * statement. Emails are lowercased on every write and lookup, so matching ignores ASCII case.
 * Lookups share findOne, which appends a WHERE clause to the fixed column list and maps the first
 * row with readAccount. Sessions are stored only as sha256Hex of a random token: openSession
 * returns the raw token, and accountForSession and closeSession hash what they receive to find the
 * row.
 */
#include "account_repo.hpp"

#include <algorithm>

#include "random_token.hpp"

namespace orvex::service {

namespace {

constexpr const char* kColumns = "SELECT id, email, username, password_hash, ip_balance, level, total_money FROM accounts ";

// Indexes follow the column order of kColumns; a column added there must be read here at the same
// position.
Account readAccount(const Statement& s) {
  Account a;
  a.id = s.integer(0);
  a.email = s.text(1);
  a.username = s.text(2);
  a.passwordHash = s.text(3);
  a.ipBalance = s.integer(4);
  a.level = static_cast<int>(s.integer(5));
  a.totalMoney = s.real(6);
  return a;
}

}  // namespace

std::string lowerAscii(std::string text) {
  // Only A-Z change; bytes above 0x7F, such as UTF-8 sequences, pass unchanged.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

AccountRepo::CreateStatus AccountRepo::create(const std::string& email, const std::string& password,
                                              std::int64_t balance, Account* created) {
  const std::string normalised = lowerAscii(email);
  // Hash outside the lock: it is deliberately slow.
  const std::string hash = hasher_.hash(password);
  auto guard = db_.lock();
  if (findByEmail(normalised)) return CreateStatus::EmailTaken;
  // ?1 is bound once and used twice, so the username starts out equal to the normalised email.
  Statement insert(db_.handle(),
                   "INSERT INTO accounts (email, username, password_hash, ip_balance, created_at) "
                   "VALUES (?1, ?1, ?2, ?3, strftime('%s','now'))");
  insert.bind(1, normalised).bind(2, hash).bind(3, balance);
  // A failed insert reports EmailTaken if a row with this email now exists, otherwise
  // StorageFailed.
  if (!insert.run()) return findByEmail(normalised) ? CreateStatus::EmailTaken : CreateStatus::StorageFailed;
  // The row is re-read so created carries the values the database filled in, such as the id.
  auto account = findById(db_.lastInsertId());
  if (!account) return CreateStatus::StorageFailed;
  if (created) *created = *account;
  return CreateStatus::Created;
}

std::optional<Account> AccountRepo::findOne(const char* where, std::string_view key, std::int64_t number) {
  auto guard = db_.lock();
  Statement s(db_.handle(), std::string(kColumns) + where);
  // An empty key selects the numeric binding; findById passes {} for that reason, and
  // findByUsername refuses empty names before getting here.
  if (key.empty()) s.bind(1, number); else s.bind(1, key);
  if (s.step() != SQLITE_ROW) return std::nullopt;
  return readAccount(s);
}

std::optional<Account> AccountRepo::findByEmail(const std::string& email) {
  return findOne("WHERE email = ?1", lowerAscii(email), 0);
}

std::optional<Account> AccountRepo::findByUsername(const std::string& username) {
  if (username.empty()) return std::nullopt;
  return findOne("WHERE username = ?1", username, 0);
}

std::optional<Account> AccountRepo::findById(std::int64_t id) { return findOne("WHERE id = ?1", {}, id); }

bool AccountRepo::setBalance(const std::string& email, std::int64_t balance) {
  auto guard = db_.lock();
  Statement s(db_.handle(), "UPDATE accounts SET ip_balance = ?2 WHERE email = ?1");
  s.bind(1, lowerAscii(email)).bind(2, balance);
  // True only when exactly one row changed; an unknown email gives false.
  return s.run() && db_.changes() == 1;
}

std::string AccountRepo::openSession(std::int64_t accountId, std::int64_t now) {
  const std::string token = randomHex(32);
  auto guard = db_.lock();
  // Expired sessions are purged each time a new one is opened.
  Statement cleanup(db_.handle(), "DELETE FROM sessions WHERE expires_at < ?1");
  cleanup.bind(1, now).run();
  Statement s(db_.handle(), "INSERT INTO sessions (token_hash, account_id, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)");
  // Only the hash is stored; the session expires kSessionSeconds after now.
  s.bind(1, sha256Hex(token)).bind(2, accountId).bind(3, now).bind(4, now + kSessionSeconds);
  // An empty string tells the caller the session could not be stored.
  return s.run() ? token : std::string();
}

std::optional<Account> AccountRepo::accountForSession(const std::string& sessionId, std::int64_t now) {
  if (sessionId.empty()) return std::nullopt;
  auto guard = db_.lock();
  // With >=, a session still counts at its exact expiry second, matching the cleanup's strict <.
  Statement s(db_.handle(), "SELECT account_id FROM sessions WHERE token_hash = ?1 AND expires_at >= ?2");
  s.bind(1, sha256Hex(sessionId)).bind(2, now);
  if (s.step() != SQLITE_ROW) return std::nullopt;
  return findById(s.integer(0));
}

bool AccountRepo::closeSession(const std::string& sessionId) {
  if (sessionId.empty()) return false;
  auto guard = db_.lock();
  Statement s(db_.handle(), "DELETE FROM sessions WHERE token_hash = ?1");
  s.bind(1, sha256Hex(sessionId));
  // False when no session matched the token.
  return s.run() && db_.changes() == 1;
}

}  // namespace orvex::service
