#pragma once
// State of the general settings page and the language list.
#include <vector>

#include "orvex/common/observable.hpp"
#include "orvex/controller/text_controller.hpp"
#include "orvex/records/setting_language_model.hpp"

namespace orvex {

class AppPreferences;

class HomeSettingViewModel {
 public:
  explicit HomeSettingViewModel(AppPreferences& preferences);

  TextController beginPortController;
  TextController portNumController;
  TextController limitCountryController;
  TextController freezeTimeController;
  Observable<std::vector<SettingLanguageModel>> languageList{SettingLanguageModel::offeredLanguages()};
  Observable<bool> launchAtLogin{false};
  Observable<bool> launchToggleHover{false};

  // Fills the page from the store: "BeginPort" and "PortNum" (defaults
  // "30000" and "50" written back when absent or empty), "Limit Country",
  // and the selected language.
  void initializeSettings();

 private:
  AppPreferences& preferences_;
};

}  // namespace orvex
