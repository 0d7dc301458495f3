#pragma once
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace orvex {

// The bottom bar's automatic refresh setting; stored under
// "AutoRefreshModel". Without a stored record the controller uses off and
// kDefaultRefreshTime.
struct AutoRefreshModel {
  static constexpr std::int64_t kDefaultRefreshTime = 5;

  bool isAutoRefresh = false;
  std::optional<std::int64_t> refreshTime;

  static std::optional<AutoRefreshModel> fromJson(const nlohmann::json& value);
  // Order: isAutoRefresh, refreshTime (null when empty).
  nlohmann::ordered_json toJson() const;

  bool operator==(const AutoRefreshModel&) const = default;
};

}  // namespace orvex
