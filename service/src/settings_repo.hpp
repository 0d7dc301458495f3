#pragma once
#include <optional>
#include <string>

#include "database.hpp"

namespace orvex::service {

// Small named values the admin command line sets and the service reads
// (update answer, advert answer, pool revision).
class SettingsRepo {
 public:
  static constexpr const char* kUpdate = "update";
  static constexpr const char* kAdvert = "advert";
  static constexpr const char* kPoolRevision = "pool_revision";

  explicit SettingsRepo(Database& db) : db_(db) {}
  std::optional<std::string> get(const std::string& key);
  bool set(const std::string& key, const std::string& value);
  // Bumps a counter so running services notice a change made elsewhere.
  bool bump(const std::string& key);

 private:
  Database& db_;
};

}  // namespace orvex::service
