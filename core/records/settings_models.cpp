// Records of the user's settings: automatic refresh and interface language.
#include "orvex/records/auto_refresh_model.hpp"
#include "orvex/records/json_fields.hpp"
#include "orvex/records/setting_language_model.hpp"

namespace orvex {

std::optional<AutoRefreshModel> AutoRefreshModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  AutoRefreshModel model;
  // isAutoRefresh is required, so a stored object without it yields no model, while a missing
  // refreshTime is allowed.
  model.isAutoRefresh = in.requiredBoolean("isAutoRefresh");
  model.refreshTime = in.optionalInteger("refreshTime");
  if (!in.ok()) return std::nullopt;
  return model;
}

nlohmann::ordered_json AutoRefreshModel::toJson() const {
  nlohmann::ordered_json out;
  out["isAutoRefresh"] = isAutoRefresh;
  // An unset interval is written as null rather than omitted, so the key is always present in the
  // stored object.
  out["refreshTime"] = json_fields::orNull(refreshTime);
  return out;
}

std::optional<SettingLanguageModel> SettingLanguageModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  SettingLanguageModel model;
  // All three are required; if any one is missing, the whole stored language is rejected.
  model.name = in.requiredText("name");
  model.languageCode = in.requiredText("languageCode");
  model.countryCode = in.requiredText("countryCode");
  if (!in.ok()) return std::nullopt;
  return model;
}

nlohmann::ordered_json SettingLanguageModel::toJson() const {
  nlohmann::ordered_json out;
  out["name"] = name;
  out["languageCode"] = languageCode;
  out["countryCode"] = countryCode;
  return out;
}

std::vector<SettingLanguageModel> SettingLanguageModel::offeredLanguages() {
  // countryCode is empty for every entry except the "tw" one; the list is offered in the order
  // shown.
  return {
      {"English", "en", "", false},
      {"中文繁體", "zh", "tw", false},
      {"Tiếng Việt", "vi", "", false},
      {"Indonesia", "id", "", false},
  };
}

}  // namespace orvex
