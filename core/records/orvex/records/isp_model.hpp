#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// An ISP of the location catalogue. Both members are "" when absent, so the
// reader accepts any object.
struct IspModel {
  std::string code;
  std::string name;

  static std::optional<IspModel> fromJson(const nlohmann::json& value);

  bool operator==(const IspModel&) const = default;
};

}  // namespace orvex
