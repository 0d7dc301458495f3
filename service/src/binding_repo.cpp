/*
 * Records line extractions and issues a proxy credential for each one. bind takes one IP from
 * accounts.ip_balance unless the same account extracted the same sn within kFreeRebindSeconds. It
 * then inserts a row holding a random user name and the SHA-256 of a random password, all inside
 * one immediate transaction under the database lock. recent and listAll read rows back, and
 * lineForCredential maps a live user/password pair to its sn by comparing hashes.
 */
#include "binding_repo.hpp"

#include "account_repo.hpp"
#include "random_token.hpp"

namespace orvex::service {

// The default BindResult has status StorageFailed, so every early return except BalanceUsedUp
// reports a storage failure, and the Transaction destructor rolls back what was not committed.
// Example: an earlier extraction of the same sn at now-3600 makes this one free; with none in the
// last 86400 s and ip_balance 3, the charge leaves 2.
BindResult BindingRepo::bind(std::int64_t accountId, const std::string& sn, int type, int port, std::int64_t now) {
  BindResult result;
  auto guard = db_.lock();
  Transaction tx(db_);
  Statement previous(db_.handle(), "SELECT 1 FROM extractions WHERE account_id = ?1 AND sn = ?2 AND bind_time > ?3 LIMIT 1");
  previous.bind(1, accountId).bind(2, sn).bind(3, now - kFreeRebindSeconds);
  // The comparison is strictly later than now - kFreeRebindSeconds, so an extraction exactly 24 h
  // old no longer makes this one free.
  const bool free = previous.step() == SQLITE_ROW;
  Statement balance(db_.handle(), "SELECT ip_balance FROM accounts WHERE id = ?1");
  balance.bind(1, accountId);
  if (balance.step() != SQLITE_ROW) return result;
  std::int64_t ips = balance.integer(0);
  if (!free) {
    if (ips <= 0) {
      result.status = BindResult::Status::BalanceUsedUp;
      return result;
    }
    // The ip_balance > 0 condition repeats the check inside SQL, so this update cannot take the
    // balance below zero. Unless exactly one row changed, the bind fails.
    Statement charge(db_.handle(), "UPDATE accounts SET ip_balance = ip_balance - 1 WHERE id = ?1 AND ip_balance > 0");
    charge.bind(1, accountId);
    if (!charge.run() || db_.changes() != 1) return result;
    --ips;
  }
  // Only the hash of proxyPass is stored; the clear password leaves solely through the result.
  // proxy_user is "u" plus randomHex(12) and is the key lineForCredential looks up.
  result.proxyUser = "u" + randomHex(12);
  result.proxyPass = randomHex(24);
  Statement insert(db_.handle(),
                   "INSERT INTO extractions (account_id, sn, type, port, charged, bind_time, proxy_user, proxy_pass_hash, expires_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  insert.bind(1, accountId).bind(2, sn).bind(3, type).bind(4, port).bind(5, free ? 0 : 1).bind(6, now)
      .bind(7, result.proxyUser).bind(8, sha256Hex(result.proxyPass)).bind(9, now + kCredentialSeconds);
  // Returning a fresh BindResult drops proxyUser and proxyPass, so a failed insert or commit hands
  // out no credential.
  if (!insert.run() || !tx.commit()) return BindResult{};
  result.status = BindResult::Status::Bound;
  result.charged = !free;
  result.balanceAfter = ips;
  result.bindTime = now;
  return result;
}

std::vector<ExtractionRow> BindingRepo::recent(std::int64_t accountId, int type, std::int64_t since, bool latestPerLine) {
  auto guard = db_.lock();
  // With latestPerLine, the subquery keeps the highest id per sn (the newest insert of each line),
  // ordered by id. Otherwise every matching row is returned, ordered by bind_time with id breaking
  // ties. Both forms require bind_time strictly after since.
  const char* sql = latestPerLine
      ? "SELECT sn, type, port, charged, bind_time FROM extractions WHERE id IN ("
        "SELECT MAX(id) FROM extractions WHERE account_id = ?1 AND type = ?2 AND bind_time > ?3 GROUP BY sn) ORDER BY id"
      : "SELECT sn, type, port, charged, bind_time FROM extractions "
        "WHERE account_id = ?1 AND type = ?2 AND bind_time > ?3 ORDER BY bind_time, id";
  Statement s(db_.handle(), sql);
  s.bind(1, accountId).bind(2, type).bind(3, since);
  std::vector<ExtractionRow> rows;
  while (s.step() == SQLITE_ROW) {
    // email stays empty here; only listAll joins accounts to fill it.
    rows.push_back({"", s.text(0), static_cast<int>(s.integer(1)), static_cast<int>(s.integer(2)), s.integer(3) != 0, s.integer(4)});
  }
  return rows;
}

std::vector<ExtractionRow> BindingRepo::listAll(const std::string& email) {
  auto guard = db_.lock();
  Statement s(db_.handle(),
              "SELECT a.email, e.sn, e.type, e.port, e.charged, e.bind_time FROM extractions e "
              "JOIN accounts a ON a.id = e.account_id WHERE ?1 = '' OR a.email = ?1 ORDER BY e.bind_time, e.id");
  // ?1 = '' matches every row when the filter is empty; otherwise the lower-cased filter must
  // equal the stored e-mail exactly.
  s.bind(1, lowerAscii(email));
  std::vector<ExtractionRow> rows;
  while (s.step() == SQLITE_ROW) {
    rows.push_back({s.text(0), s.text(1), static_cast<int>(s.integer(2)), static_cast<int>(s.integer(3)), s.integer(4) != 0, s.integer(5)});
  }
  return rows;
}

std::optional<std::string> BindingRepo::lineForCredential(const std::string& user, const std::string& pass, std::int64_t now) {
  if (user.empty() || pass.empty()) return std::nullopt;
  auto guard = db_.lock();
  // Only rows whose expires_at is still after now qualify, and only the first matching row is
  // compared. The given password is hashed and compared in constant time with the stored hash.
  Statement s(db_.handle(), "SELECT sn, proxy_pass_hash FROM extractions WHERE proxy_user = ?1 AND expires_at > ?2");
  s.bind(1, user).bind(2, now);
  if (s.step() != SQLITE_ROW) return std::nullopt;
  if (!constantTimeEquals(sha256Hex(pass), s.text(1))) return std::nullopt;
  return s.text(0);
}

}  // namespace orvex::service
