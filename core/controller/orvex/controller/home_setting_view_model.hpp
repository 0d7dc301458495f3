#pragma once
// State of the general settings page and the language list.
#include <optional>
#include <string>
#include <vector>

#include "orvex/common/observable.hpp"
#include "orvex/controller/location_catalogue.hpp"
#include "orvex/controller/text_controller.hpp"
#include "orvex/records/port_forward_model.hpp"
#include "orvex/records/setting_language_model.hpp"

namespace orvex {

class AppPreferences;
class HomePageController;
class LaunchAtLogin;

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

  // Input rules of the port row, run after each change of the field; they
  // rewrite the fields where needed. A begin port that is not up to five
  // digits becomes "65535"; above 65535 it also sets the port count to "0".
  // A port count that reaches past 65535 is cut to fit. Empty fields stand.
  void onBeginPortChanged();
  void onPortNumChanged();

  // "Used": checks the range, stores it and rebuilds the port table; the
  // new table, or nothing when a check failed (its toast shown).
  std::optional<std::vector<PortForwardModel>> portUpdateUsed(HomePageController& controller);
  // "Save" of the country limit against the offered countries.
  void limitCountryUsed(HomePageController& controller, const ModelList<CountryModel>& countries);
  // Switches the interface language and stores the choice.
  void selectLanguage(const SettingLanguageModel& entry);
  // The launch-at-login toggle: flips the registration and reads it back.
  void toggleLaunchAtLogin(LaunchAtLogin& service);

 private:
  AppPreferences& preferences_;
};

}  // namespace orvex
