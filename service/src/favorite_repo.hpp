#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database.hpp"

namespace orvex::service {

struct FavoriteRow {
  std::string sn;
  std::string remark;
  std::int64_t createdAt = 0;
};

// Favourite lines with the user's remark, and the feedback messages.
class FavoriteRepo {
 public:
  explicit FavoriteRepo(Database& db) : db_(db) {}
  // False when the line is already a favourite or on failure.
  bool add(std::int64_t accountId, const std::string& sn, std::int64_t now);
  bool remove(std::int64_t accountId, const std::string& sn);
  bool setRemark(std::int64_t accountId, const std::string& sn, const std::string& remark);
  std::vector<FavoriteRow> list(std::int64_t accountId);
  // accountId 0: sent without a session.
  bool storeFeedback(std::int64_t accountId, const std::string& name, const std::string& email,
                     const std::string& content, std::int64_t now);
  std::int64_t feedbackCount();

 private:
  Database& db_;
};

}  // namespace orvex::service
