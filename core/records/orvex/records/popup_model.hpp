#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

// The promotion popup. Received only; every member optional.
struct PopupModel {
  std::optional<std::int64_t> id;
  std::optional<std::string> img;  // picture address
  std::optional<std::string> leftImg;
  std::optional<std::string> name;
  std::optional<std::string> jumpUrl;  // opened on click
  std::optional<std::string> jumpType;
  std::optional<std::string> place;

  static std::optional<PopupModel> fromJson(const nlohmann::json& value);

  bool operator==(const PopupModel&) const = default;
};

}  // namespace orvex
