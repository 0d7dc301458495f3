// The settings page's actions: port range checks, the country limit, the
// language choice and the launch toggle.
#include "controller_fixture.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex::testing {
namespace {

// Adds nothing to ControllerTest; it only groups the tests that drive homeSettingViewModel and its
// controller actions.
class Settings : public ControllerTest {};

// One refused begin/count pair and the single toast it must produce.
struct RangeCase {
  const char* begin;
  const char* num;
  const char* toast;  // nothing stored when the range is refused
};

// The cases are ordered so that each trips one check: empty begin, empty count, begin under 1025,
// count over 500, then a range running past 65535. A count too long for any integer still gets the
// 500 limit toast. 65500 with 37 would end at 65536 and is called occupied; 65500 with 36 ends at
// 65500 + 35 = 65535 and is accepted.
TEST_F(Settings, PortRangeChecksInOrder) {
  auto& controller = start();
  auto& settings = controller.homeSettingViewModel;
  EXPECT_EQ(settings.beginPortController.get(), "30000");  // defaults written at start
  EXPECT_EQ(prefs_->getText(pref_keys::kPortNum), std::optional<std::string>("50"));
  const RangeCase refused[] = {
      {"", "10", "info: Please enter begin port"},
      {"2000", "", "info: Please enter port num"},
      {"1024", "10", "info: Start port not less than 1025!"},
      {"2000", "501", "info: The port range cannot exceed 500!"},
      {"2000", "99999999999999999999", "info: The port range cannot exceed 500!"},
      {"65500", "37", "info: The port you entered is occupied, please change another port to input!"},
  };
  for (const auto& c : refused) {
    // Clearing first lets the comparison demand exactly one toast per refused case.
    feedback_->events.clear();
    settings.beginPortController.set(c.begin);
    settings.portNumController.set(c.num);
    EXPECT_FALSE(settings.portUpdateUsed(controller).has_value()) << c.begin << "/" << c.num;
    EXPECT_EQ(feedback_->events, std::vector<std::string>{c.toast});
    // The begin port still holding the default 30000 shows that a refused range stores nothing.
    EXPECT_EQ(prefs_->getText(pref_keys::kBeginPort), std::optional<std::string>("30000"));
  }
  settings.beginPortController.set("65500");
  settings.portNumController.set("36");
  auto table = settings.portUpdateUsed(controller);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->size(), 36u);
  EXPECT_EQ(table->back().port, "65535");
  EXPECT_EQ(prefs_->getText(pref_keys::kBeginPort), std::optional<std::string>("65500"));
}

// Typing is corrected in place: a begin above 65535 is clamped to 65535, and the count is cut to
// the room left below 65535.
TEST_F(Settings, PortFieldInputRules) {
  auto& controller = start();
  auto& settings = controller.homeSettingViewModel;
  settings.beginPortController.set("70000");
  settings.onBeginPortChanged();
  // With a begin port of 70000 no port fits above it, so the count becomes 0.
  EXPECT_EQ(settings.portNumController.get(), "0");
  settings.beginPortController.set("123456");
  settings.onBeginPortChanged();
  EXPECT_EQ(settings.beginPortController.get(), "65535");
  settings.beginPortController.set("65000");
  settings.portNumController.set("600");
  settings.onPortNumChanged();
  // 65535 - 65000 = 535, so 600 is cut to 535.
  EXPECT_EQ(settings.portNumController.get(), "535");
  settings.portNumController.set("20");
  settings.onPortNumChanged();
  // 20 fits within the 535 left, so it stays as typed.
  EXPECT_EQ(settings.portNumController.get(), "20");
}

// The stored area list yields two countries, which arrive after start returns, hence the wait. The
// limit is then upper-cased and deduplicated in first-seen order, so "us,jp,US" becomes "US,JP" in
// both the store and the field.
TEST_F(Settings, CountryLimitIsNormalisedAndChecked) {
  prefs_->saveText(pref_keys::kAreaJson, R"([{"code":"US","name":"a"},{"code":"JP","name":"b"}])");
  auto& controller = start();
  auto& search = controller.homeSearchViewModel;
  ASSERT_TRUE(runUntil([&] { return search.countryModels.get().size() == 2; }));
  auto& settings = controller.homeSettingViewModel;
  settings.limitCountryController.set("us,jp,US");
  settings.limitCountryUsed(controller, search.countryModels.get());
  EXPECT_EQ(prefs_->getText(pref_keys::kLimitCountry), std::optional<std::string>("US,JP"));
  EXPECT_EQ(settings.limitCountryController.get(), "US,JP");
  EXPECT_EQ(feedback_->events.back(), "success: Limit Country save succeeded");

  // A space after the comma and the word "All" are both refused, the field keeps what was typed,
  // and the store keeps the last accepted value.
  for (const char* refused : {"us, jp", "All"}) {
    settings.limitCountryController.set(refused);
    settings.limitCountryUsed(controller, search.countryModels.get());
    EXPECT_EQ(feedback_->events.back(), "info: Save failed, please enter the country code correctly!");
    EXPECT_EQ(settings.limitCountryController.get(), refused);
    EXPECT_EQ(prefs_->getText(pref_keys::kLimitCountry), std::optional<std::string>("US,JP"));
  }
  // Empty input is accepted and stored as an empty limit.
  settings.limitCountryController.set("");
  settings.limitCountryUsed(controller, search.countryModels.get());
  EXPECT_EQ(prefs_->getText(pref_keys::kLimitCountry), std::optional<std::string>(""));
}

// Entry 2 of the offered list is taken to be Vietnamese, as the "vi" checks confirm. Selecting it
// stores the model, switches the shared TranslationMgr locale and moves the selection mark.
TEST_F(Settings, LanguageChoiceIsStoredAndMarked) {
  auto& controller = start();
  auto& settings = controller.homeSettingViewModel;
  const auto vietnamese = SettingLanguageModel::offeredLanguages()[2];
  settings.selectLanguage(vietnamese);
  EXPECT_EQ(prefs_->getLanguageModel()->languageCode, "vi");
  EXPECT_EQ(TranslationMgr::instance().currentLocale()->languageCode, "vi");
  EXPECT_TRUE(settings.languageList.get()[2].isSelected);
  EXPECT_FALSE(settings.languageList.get()[0].isSelected);
  // TranslationMgr is a process-wide singleton, so the locale is set back for the tests that
  // follow.
  TranslationMgr::instance().setLocale("en", "");
}

// A local service is passed straight to the view model. Each toggle flips the registration,
// mirrors it into launchAtLogin and clears the hover flag.
TEST_F(Settings, LaunchToggleFlipsTheRegistration) {
  auto& controller = start();
  InMemoryLaunchAtLogin service;
  controller.homeSettingViewModel.launchToggleHover.set(true);
  controller.homeSettingViewModel.toggleLaunchAtLogin(service);
  EXPECT_TRUE(service.isEnabled());
  EXPECT_TRUE(controller.homeSettingViewModel.launchAtLogin.get());
  EXPECT_FALSE(controller.homeSettingViewModel.launchToggleHover.get());
  controller.homeSettingViewModel.toggleLaunchAtLogin(service);
  EXPECT_FALSE(controller.homeSettingViewModel.launchAtLogin.get());
}

// A begin of 1024 fails the minimum check and leaves the 50-entry default table from 30000
// untouched. Then 31000 with 10 replaces it with 31000 to 31009 and stores the begin, the count
// and the table.
TEST_F(Settings, UsedReplacesThePortTableOnlyWhenTheRangeIsAccepted) {
  auto& controller = start();
  auto& settings = controller.homeSettingViewModel;
  ASSERT_EQ(controller.portForwardList.get().size(), 50u);
  settings.beginPortController.set("1024");
  settings.portNumController.set("10");
  controller.applyPortRange();
  EXPECT_EQ(controller.portForwardList.get().size(), 50u);
  EXPECT_EQ(controller.portForwardList.get().front().port, "30000");

  settings.beginPortController.set("31000");
  controller.applyPortRange();
  ASSERT_EQ(controller.portForwardList.get().size(), 10u);
  EXPECT_EQ(controller.portForwardList.get().front().port, "31000");
  EXPECT_EQ(controller.portForwardList.get().back().port, "31009");
  EXPECT_EQ(feedback_->events.back(), "success: Port Set succeeded");
  EXPECT_EQ(prefs_->getText(pref_keys::kBeginPort), std::optional<std::string>("31000"));
  EXPECT_EQ(prefs_->getText(pref_keys::kPortNum), std::optional<std::string>("10"));
  // value_or("null") turns a missing key into JSON null, so the is_array assertion fails instead
  // of the parse throwing.
  const auto stored = nlohmann::json::parse(prefs_->getText(pref_keys::kPortForwardListData).value_or("null"));
  ASSERT_TRUE(stored.is_array());
  EXPECT_EQ(stored.size(), 10u);
}

// saveLimitCountry checks the limit against countryModels as they stand when saving, not as they
// were loaded.
TEST_F(Settings, CountryLimitIsCheckedAgainstTheCountriesOfferedNow) {
  prefs_->saveText(pref_keys::kAreaJson, R"([{"code":"US","name":"a"},{"code":"JP","name":"b"}])");
  auto& controller = start();
  auto& search = controller.homeSearchViewModel;
  ASSERT_TRUE(runUntil([&] { return search.countryModels.get().size() == 2; }));
  auto& settings = controller.homeSettingViewModel;
  settings.limitCountryController.set("jp");
  controller.saveLimitCountry();
  EXPECT_EQ(prefs_->getText(pref_keys::kLimitCountry), std::optional<std::string>("JP"));
  EXPECT_EQ(settings.limitCountryController.get(), "JP");

  // Typing in the country field narrows what is offered, and with it what
  // the limit may name.
  search.searchCountry("J");
  settings.limitCountryController.set("US");
  controller.saveLimitCountry();
  EXPECT_EQ(feedback_->events.back(), "info: Save failed, please enter the country code correctly!");
  EXPECT_EQ(prefs_->getText(pref_keys::kLimitCountry), std::optional<std::string>("JP"));
}

// The platform registration is enabled before start, so the first toggle turns it off; three
// toggles then give false, true, false.
TEST_F(Settings, LaunchToggleGoesThroughThePlatformService) {
  launchAtLogin_->enable();
  auto& controller = start();
  auto& settings = controller.homeSettingViewModel;
  EXPECT_TRUE(settings.launchAtLogin.get());  // read from the platform at start
  for (bool expected : {false, true, false}) {
    settings.launchToggleHover.set(true);
    controller.toggleLaunchAtLogin();
    EXPECT_EQ(launchAtLogin_->isEnabled(), expected);
    EXPECT_EQ(settings.launchAtLogin.get(), expected);
    EXPECT_FALSE(settings.launchToggleHover.get());
  }
}

// Values edited by hand must neither crash the page nor be overwritten by
// merely starting: only an accepted "Used" or "Save" writes.
TEST_F(Settings, UnreadableStoredValuesAreShownAndKept) {
  // Each value below fails its own parse: a non-numeric begin, a negative count, a limit with a
  // space and broken JSON.
  prefs_->saveText(pref_keys::kBeginPort, "abc");
  prefs_->saveText(pref_keys::kPortNum, "-7");
  prefs_->saveText(pref_keys::kLimitCountry, "not, codes");
  prefs_->saveText(pref_keys::kLanguageModel, "{not json");
  auto& controller = start();
  auto& settings = controller.homeSettingViewModel;
  EXPECT_EQ(settings.beginPortController.get(), "abc");
  EXPECT_EQ(settings.portNumController.get(), "-7");
  EXPECT_EQ(settings.limitCountryController.get(), "not, codes");
  // An unreadable language model leaves no language marked.
  for (const auto& language : settings.languageList.get()) EXPECT_FALSE(language.isSelected) << language.name;
  EXPECT_EQ(prefs_->getText(pref_keys::kLanguageModel), std::optional<std::string>("{not json"));

  const auto tableBefore = controller.portForwardList.get().size();
  controller.applyPortRange();
  // "abc" is reported against the 1025 minimum rather than as empty.
  EXPECT_EQ(feedback_->events.back(), "info: Start port not less than 1025!");
  EXPECT_EQ(prefs_->getText(pref_keys::kBeginPort), std::optional<std::string>("abc"));
  EXPECT_EQ(prefs_->getText(pref_keys::kPortNum), std::optional<std::string>("-7"));
  EXPECT_EQ(controller.portForwardList.get().size(), tableBefore);
}

}  // namespace
}  // namespace orvex::testing
