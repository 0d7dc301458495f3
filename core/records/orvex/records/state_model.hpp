#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "orvex/records/city_model.hpp"

namespace orvex {

// A state of the location catalogue with its cities in array order.
struct StateModel {
  std::string code;
  std::string name;
  std::vector<CityModel> cityList;  // "city_list"; empty when absent

  static std::optional<StateModel> fromJson(const nlohmann::json& value);

  bool operator==(const StateModel&) const = default;
};

}  // namespace orvex
