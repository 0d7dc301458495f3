#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// One line of the favourite list kept by the service; also kept in a
// port-table slot ("favoriteListModel").
struct FavoriteListModel {
  std::string sn;
  std::string server;
  std::string ip;
  std::string country;
  std::string state;
  std::string city;
  std::string postal;
  std::optional<std::string> ping;
  std::string bindTime;  // number or text in JSON, decimal text here
  std::optional<std::string> username;
  std::optional<std::string> name;
  std::optional<std::string> continent;
  std::optional<std::string> iso;
  std::optional<std::string> serverIp;
  std::optional<std::string> sessionId;
  std::optional<std::int64_t> type;
  std::optional<std::string> status;
  std::optional<std::string> area;
  std::optional<std::string> isp;
  std::optional<std::string> online;
  std::optional<std::string> forward;
  std::optional<std::string> remark;  // the user's note on the line
  std::optional<std::string> serverRegion;  // read, never written

  static std::optional<FavoriteListModel> fromJson(const nlohmann::json& value);
  // Order: sn, server, ip, ping, country, state, city, area, isp, postal,
  // online, forward, remark, bind_time, username, name, continent, iso,
  // server_ip, session_id, type, status; empty members as null.
  nlohmann::ordered_json toJson() const;

  bool operator==(const FavoriteListModel&) const = default;
};

}  // namespace orvex
