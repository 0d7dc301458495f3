#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// A line extracted within the last day; the same record is a row of the API
// history. Stored under "TodayListData" and "ApiHistoryList" and in a
// port-table slot ("todayListModel").
struct TodayListModel {
  std::string sn;
  std::string server;
  std::string ip;
  // Whole seconds since 1970 as decimal text; a JSON number is read as its
  // decimal form without fraction.
  std::string bindTime;
  std::string country;
  std::string state;
  std::string city;
  std::string postal;
  std::optional<std::string> username;
  std::optional<std::string> name;
  std::optional<std::string> continent;
  std::optional<std::string> iso;
  std::optional<std::string> serverIp;
  std::optional<std::string> sessionId;
  std::optional<std::int64_t> type;
  std::optional<std::string> status;  // "Online" for lines bound here
  std::optional<std::string> ping;    // latency in ms as decimal text
  std::optional<bool> usable;
  std::optional<std::string> code;
  std::optional<std::string> area;
  std::optional<std::string> isp;
  std::optional<std::string> online;
  std::optional<std::string> forward;
  std::optional<double> expireTime;  // JSON key "expire_time", any number
  // Read but never written: a stored and reloaded record has none.
  std::optional<std::string> serverRegion;

  // Row selection in the today list; not part of the JSON, false when read.
  bool isSelected = false;

  static std::optional<TodayListModel> fromJson(const nlohmann::json& value);
  // Order: sn, server, ip, bind_time, country, state, city, postal, username,
  // name, continent, iso, server_ip, session_id, type, status, ping, usable,
  // code, area, isp, online, forward, expire_time; empty members as null.
  nlohmann::ordered_json toJson() const;

  bool operator==(const TodayListModel&) const = default;
};

}  // namespace orvex
