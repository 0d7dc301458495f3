/*
 * Loads the settings screen fields from stored preferences. Begin port and port count fall back to
 * "30000" and "50"; the country limit defaults to empty; a stored language marks the matching list
 * entry selected.
 */
#include "orvex/controller/home_setting_view_model.hpp"

#include "orvex/store/app_preferences.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex {

HomeSettingViewModel::HomeSettingViewModel(AppPreferences& preferences) : preferences_(preferences) {}

void HomeSettingViewModel::initializeSettings() {
  auto textOrDefault = [this](std::string_view key, const char* fallback) {
    auto stored = preferences_.getText(key);
    if (stored && !stored->empty()) return *stored;
    // An empty stored value is treated like a missing one, so the fallback is also written back
    // for later reads.
    preferences_.saveText(key, fallback);
    return std::string(fallback);
  };
  beginPortController.set(textOrDefault(pref_keys::kBeginPort, "30000"));
  portNumController.set(textOrDefault(pref_keys::kPortNum, "50"));
  limitCountryController.set(preferences_.getText(pref_keys::kLimitCountry).value_or(""));
  if (auto language = preferences_.getLanguageModel()) {
    languageList.update([&](std::vector<SettingLanguageModel>& list) {
      for (auto& entry : list) entry.isSelected = entry.languageCode == language->languageCode;
    });
  }
}

}  // namespace orvex
