#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "orvex/records/state_model.hpp"

namespace orvex {

// A country of the location catalogue (area list endpoint and the "area_json"
// cache), with its states in array order. Received only, never written.
struct CountryModel {
  std::string code;
  std::string name;
  std::vector<StateModel> stateList;  // "state_list"; empty when absent

  static std::optional<CountryModel> fromJson(const nlohmann::json& value);

  bool operator==(const CountryModel&) const = default;
};

}  // namespace orvex
