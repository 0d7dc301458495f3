#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// A city of the location catalogue. Only the code is kept; "name" must still
// be text for the object to be accepted.
struct CityModel {
  std::string code;

  static std::optional<CityModel> fromJson(const nlohmann::json& value);

  bool operator==(const CityModel&) const = default;
};

}  // namespace orvex
