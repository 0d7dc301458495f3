/*
 * Stores and reads each account's favourite lines and the feedback messages in SQLite through the
 * shared Database. Every method takes the database lock for its whole body, prepares one
 * statement, binds its numbered parameters, then runs it or steps through its rows. Because the
 * lock is still held, reading changes() after a write counts only that write.
 */
#include "favorite_repo.hpp"

namespace orvex::service {

bool FavoriteRepo::add(std::int64_t accountId, const std::string& sn, std::int64_t now) {
  auto guard = db_.lock();
  Statement s(db_.handle(), "INSERT OR IGNORE INTO favorites (account_id, sn, created_at) VALUES (?1, ?2, ?3)");
  s.bind(1, accountId).bind(2, sn).bind(3, now);
  // A row skipped by INSERT OR IGNORE leaves changes() at 0, so adding an existing favourite
  // returns false, just as a failed run does.
  return s.run() && db_.changes() == 1;
}

bool FavoriteRepo::remove(std::int64_t accountId, const std::string& sn) {
  auto guard = db_.lock();
  Statement s(db_.handle(), "DELETE FROM favorites WHERE account_id = ?1 AND sn = ?2");
  s.bind(1, accountId).bind(2, sn);
  // Deleting a line that is not a favourite affects 0 rows and returns false; the handlers answer
  // that as not found.
  return s.run() && db_.changes() == 1;
}

bool FavoriteRepo::setRemark(std::int64_t accountId, const std::string& sn, const std::string& remark) {
  auto guard = db_.lock();
  Statement s(db_.handle(), "UPDATE favorites SET remark = ?3 WHERE account_id = ?1 AND sn = ?2");
  s.bind(1, accountId).bind(2, sn).bind(3, remark);
  return s.run() && db_.changes() == 1;
}

std::vector<FavoriteRow> FavoriteRepo::list(std::int64_t accountId) {
  auto guard = db_.lock();
  // Oldest first; sn orders the rows that share the same created_at.
  Statement s(db_.handle(), "SELECT sn, remark, created_at FROM favorites WHERE account_id = ?1 ORDER BY created_at, sn");
  s.bind(1, accountId);
  std::vector<FavoriteRow> rows;
  while (s.step() == SQLITE_ROW) rows.push_back({s.text(0), s.text(1), s.integer(2)});
  return rows;
}

bool FavoriteRepo::storeFeedback(std::int64_t accountId, const std::string& name, const std::string& email,
                                 const std::string& content, std::int64_t now) {
  auto guard = db_.lock();
  Statement s(db_.handle(), "INSERT INTO feedback (account_id, name, email, content, created_at) VALUES (?1, ?2, ?3, ?4, ?5)");
  // An id of 0 or below is stored as a NULL account_id, which marks feedback sent without a
  // session.
  if (accountId > 0) s.bind(1, accountId); else s.bindNull(1);
  s.bind(2, name).bind(3, email).bind(4, content).bind(5, now);
  return s.run();
}

std::int64_t FavoriteRepo::feedbackCount() {
  auto guard = db_.lock();
  Statement s(db_.handle(), "SELECT COUNT(*) FROM feedback");
  // -1 is returned when the count query yields no row.
  return s.step() == SQLITE_ROW ? s.integer(0) : -1;
}

}  // namespace orvex::service
