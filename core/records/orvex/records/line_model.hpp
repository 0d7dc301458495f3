#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// One proxy line of the proxy list; also kept in a port-table slot
// ("lineModel"). Empty optional members are written as "" (0 for expireTime).
struct LineModel {
  std::string ip;
  std::optional<std::string> code;
  std::optional<std::string> ping;
  std::string country;
  std::string city;
  std::optional<std::string> isp;
  std::string sn;
  std::string server;
  std::optional<std::string> postal;
  std::string state;
  std::optional<std::string> forward;
  std::optional<std::int64_t> expireTime;  // JSON key "expireTime"
  std::optional<std::string> continent;
  std::optional<std::string> serverRegion;

  static std::optional<LineModel> fromJson(const nlohmann::json& value);
  // Order: ip, code, ping, country, city, isp, sn, server, postal, state,
  // forward, expireTime, continent, server_region.
  nlohmann::ordered_json toJson() const;

  bool operator==(const LineModel&) const = default;
};

}  // namespace orvex
