#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// The update check answer. Received only; every member optional.
struct UpdateModel {
  std::optional<std::string> desc;  // release notes (HTML)
  std::optional<std::string> downUrl;
  std::optional<std::string> forceUpdate;
  std::optional<std::string> showVersion;
  std::optional<std::int64_t> version;
  std::optional<std::string> downloadPath;
  std::optional<std::string> execType;
  std::optional<std::string> websiteDomain;

  static std::optional<UpdateModel> fromJson(const nlohmann::json& value);

  bool operator==(const UpdateModel&) const = default;
};

}  // namespace orvex
