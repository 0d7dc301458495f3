#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// The service configuration. Received only; every member optional.
struct ConfigModel {
  std::optional<bool> apiCheckType;
  std::optional<bool> apiShow;
  std::optional<std::string> areaJson;
  std::optional<std::string> email;  // support address (feedback dialog)
  std::optional<std::int64_t> flushCountry;  // catalogue refresh, seconds
  std::optional<std::int64_t> flushToday;    // today list refresh, seconds
  std::optional<std::string> ispJson;
  std::optional<std::string> postalJson;
  std::optional<std::string> s5HelpUrl;
  std::optional<std::string> telegram;  // messenger contact link
  std::optional<std::int64_t> time;
  std::optional<bool> todayList;
  std::optional<std::string> ucenterUrl;
  std::optional<std::string> verifyDomian;  // the service spells it so
  std::optional<std::string> website;
  std::optional<std::string> countryUrl;
  // Decimal text; the engine start uses "0" when empty.
  std::optional<std::string> effectiveTime;
  std::optional<std::string> guideUrl;
  std::optional<std::string> returnIpTime;
  std::optional<std::string> s5AppUrl;

  // Accepts any object.
  static std::optional<ConfigModel> fromJson(const nlohmann::json& value);

  bool operator==(const ConfigModel&) const = default;
};

}  // namespace orvex
