#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// A line record an old port-table slot may carry ("usedListModel"). Read from
// stored data and written back unchanged; this client never creates one.
struct UsedListModel {
  std::int64_t id = 0;
  std::string code;
  std::string ip;
  std::string country;
  std::optional<std::string> ping;
  std::string state;
  std::string city;
  std::string expireTime;  // JSON key "expire_time", text here
  std::optional<std::int64_t> expired;
  std::int64_t isExpire = 0;
  std::string createTime;
  std::string forward;

  static std::optional<UsedListModel> fromJson(const nlohmann::json& value);
  // Order: id, code, ip, country, ping, state, city, expire_time, expired,
  // is_expire, create_time, forward; empty members as null.
  nlohmann::ordered_json toJson() const;

  bool operator==(const UsedListModel&) const = default;
};

}  // namespace orvex
