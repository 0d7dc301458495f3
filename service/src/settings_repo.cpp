/*
 * Reads, upserts and increments rows of the settings table, one prepared statement per call, each
 * run while holding the database lock.
 */
#include "settings_repo.hpp"

namespace orvex::service {

std::optional<std::string> SettingsRepo::get(const std::string& key) {
  auto guard = db_.lock();
  Statement s(db_.handle(), "SELECT value FROM settings WHERE key = ?1");
  s.bind(1, key);
  // No row for the key gives nothing, so callers can tell an unset value from an empty one.
  if (s.step() != SQLITE_ROW) return std::nullopt;
  return s.text(0);
}

bool SettingsRepo::set(const std::string& key, const std::string& value) {
  auto guard = db_.lock();
  Statement s(db_.handle(), "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  s.bind(1, key).bind(2, value);
  return s.run();
}

bool SettingsRepo::bump(const std::string& key) {
  auto guard = db_.lock();
  // A missing key starts at "1"; an existing value is read as an integer, incremented and stored
  // back as text, so "41" becomes "42" and non-numeric text, cast to 0, becomes "1".
  Statement s(db_.handle(),
              "INSERT INTO settings (key, value) VALUES (?1, '1') "
              "ON CONFLICT(key) DO UPDATE SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT)");
  s.bind(1, key);
  return s.run();
}

}  // namespace orvex::service
