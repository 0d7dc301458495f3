#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// A postal code of the location catalogue ("postal_json" cache).
struct PostalModel {
  std::string name;

  static std::optional<PostalModel> fromJson(const nlohmann::json& value);

  bool operator==(const PostalModel&) const = default;
};

}  // namespace orvex
