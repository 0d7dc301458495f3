#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvex {

// One selectable interface language; the chosen one is stored under
// "LanguageModel". `isSelected` is screen state, never stored; views that
// need to observe it wrap the record.
struct SettingLanguageModel {
  std::string name;  // the language's own name
  std::string languageCode;
  std::string countryCode;
  bool isSelected = false;

  static std::optional<SettingLanguageModel> fromJson(const nlohmann::json& value);
  // Order: name, languageCode, countryCode.
  nlohmann::ordered_json toJson() const;

  // The four languages offered, in menu order: English, traditional
  // Chinese, Vietnamese, Indonesian.
  static std::vector<SettingLanguageModel> offeredLanguages();

  bool operator==(const SettingLanguageModel&) const = default;
};

}  // namespace orvex
