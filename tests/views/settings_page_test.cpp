// The general settings page through its real widgets: rows and texts, the
// port fields' input rules, "Used", the country limit, the launch toggle,
// the "Port Forward List" button and hand-edited stored values.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "orvex/store/preference_keys.hpp"
#include "orvex/views/asset_locator.hpp"
#include "orvex/views/bindings.hpp"
#include "orvex/views/dialog_layer.hpp"
#include "orvex/views/setting_right_view.hpp"
#include "settings_test_support.hpp"

namespace orvex::testing {
namespace {

// stored() returns "<absent>" for a missing key, so a missing key can be told apart from an empty
// saved text.
class SettingsPageTest : public SettingsViewsTest {
 protected:
  SettingRightView& page() { return findAs<SettingRightView>(home(), "settingPage"); }
  std::string stored(std::string_view key) const { return prefs_->getText(key).value_or("<absent>"); }
};

// The country limit is saved before opening, so its field shows the stored value. Buttons are
// checked by accessible name. The launch image starts unselected because nothing is registered.
// All four launch images must load, even those not yet shown.
TEST_F(SettingsPageTest, ShowsEveryRowWithItsTextsAndTheStoredValues) {
  prefs_->saveText(pref_keys::kLimitCountry, "US,JP");
  openSettingsPage();
  auto& view = page();
  struct Text {
    const char* widget;
    const char* shown;
  };
  const Text labels[] = {
      {"settingTitle", "General Settings"},
      {"settingLaunchText", "Automatically launch VorirU5Zeraz when you turn on your device:"},
      {"settingBeginPortText", "Begin Port:"},
      {"settingPortNumText", "Port Num:"},
      {"settingLimitCountryText", "Limit Country selection in ProxyList:"},
      {"settingLimitCountryTextNote", "(e.g: US,JP,SG or All for no limit)"},
      {"settingFreezeTimeText", "Set proxy line freeze time: "},
      {"settingFreezeTimeTextNote",
       "(After setting the time, the extraced IP will no longer be displayed within the set time,[Unit:hour])"},
  };
  for (const auto& text : labels) {
    SCOPED_TRACE(text.widget);
    auto& label = findAs<Gtk::Label>(view, text.widget);
    EXPECT_TRUE(isShowing(label));
    EXPECT_EQ(label.get_text(), text.shown);
  }
  const Text buttons[] = {{"settingPortForwardList", "Port Forward List"},
                          {"settingPortUsed", "Used"},
                          {"settingLimitCountrySave", "Save"},
                          {"settingFreezeTimeSave", "Save"}};
  for (const auto& text : buttons) {
    SCOPED_TRACE(text.widget);
    auto& button = findAs<Gtk::Button>(view, text.widget);
    EXPECT_TRUE(isShowing(button));
    EXPECT_EQ(button.get_accessible()->get_name(), text.shown);
  }
  struct Field {
    Gtk::Entry* entry;
    const char* hint;
    const char* accessibleName;
    const char* text;
  };
  const Field fields[] = {
      {&view.beginPortField(), "Enter", "Begin Port:", "30000"},
      {&view.portNumField(), "Enter", "Port Num:", "50"},
      {&view.limitCountryField(), "all", "Limit Country selection in ProxyList:", "US,JP"},
      {&view.freezeTimeField(), "100", "Set proxy line freeze time: ", ""},
  };
  for (const auto& field : fields) {
    SCOPED_TRACE(field.accessibleName);
    EXPECT_TRUE(isShowing(*field.entry));
    EXPECT_EQ(field.entry->get_placeholder_text(), field.hint);
    EXPECT_EQ(field.entry->get_accessible()->get_name(), field.accessibleName);
    EXPECT_EQ(field.entry->get_text(), field.text);
  }
  EXPECT_EQ(shownImageName(view.launchImage()), "images/launch_unselect_nor.png");
  for (const char* image : {"images/launch_select_hov.png", "images/launch_select_nor.png",
                            "images/launch_unselect_hov.png", "images/launch_unselect_nor.png"}) {
    EXPECT_TRUE(loadImage(image)) << image;
  }
  saveScreenshot(window(), "settings-page");
}

// Each case starts from 30000 / 50, types its steps in order ("begin" or
// "num" field, then the text), then checks both fields and the
// controller's texts.
struct RuleCase {
  // Each step names a field, "begin" or "num", and the text typed into it.
  std::vector<std::pair<const char*, const char*>> steps;
  const char* shownBegin;
  const char* shownNum;
};

// Both fields are reset to 30000 and 50 before every case. Typing the port num cuts it to 65535
// minus the begin port: 65535 − 65000 = 535, and 65535 − 30000 = 35535. A begin port above 65535
// sets the num to 0. Six digits or a non-number in begin becomes 65535 and leaves the num alone.
// An empty field on either side turns the correction off.
TEST_F(SettingsPageTest, PortFieldsCorrectWhatIsTyped) {
  openSettingsPage();
  auto& view = page();
  auto& settings = controller_->homeSettingViewModel;
  const RuleCase cases[] = {
      {{{"begin", "70000"}}, "70000", "0"},                    // above 65535: no room for ports
      {{{"begin", "123456"}}, "65535", "50"},                  // six digits: the whole field is replaced
      {{{"begin", "12a"}}, "65535", "50"},                     // not a number: replaced as well
      {{{"num", "5x0"}}, "30000", "50"},                       // port num takes digits only
      {{{"begin", "65000"}, {"num", "600"}}, "65000", "535"},  // cut to what is left up to 65535
      {{{"num", "70000"}}, "30000", "35535"},
      {{{"num", "600"}, {"begin", "65000"}}, "65000", "600"},  // begin typed last: port num stands
      {{{"begin", ""}, {"num", "70000"}}, "", "70000"},        // beside an empty field: no correction
      {{{"num", ""}, {"begin", "70000"}}, "70000", "0"},
      {{{"num", ""}, {"begin", "2000"}}, "2000", ""},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& [field, text] : c.steps) trace += std::string(field) + "=" + text + " ";
    SCOPED_TRACE(trace);
    typeInto(view.beginPortField(), "30000");
    typeInto(view.portNumField(), "50");
    for (const auto& [field, text] : c.steps) {
      // Casts to Gtk::Entry& so that both branches of the conditional have one type.
      typeInto(std::string(field) == "begin" ? static_cast<Gtk::Entry&>(view.beginPortField()) : view.portNumField(),
               text);
    }
    EXPECT_EQ(view.beginPortField().get_text(), c.shownBegin);
    EXPECT_EQ(view.portNumField().get_text(), c.shownNum);
    EXPECT_EQ(settings.beginPortController.get(), c.shownBegin);
    EXPECT_EQ(settings.portNumController.get(), c.shownNum);
  }
}

struct UsedCase {
  const char* portNum;
  const char* beginPort;
  const char* toast;      // as recorded: "<kind>: <key>"
  std::size_t tableSize;  // 0: refused, the table and the store unchanged
};

// Refusals are checked in order: empty begin, empty num, begin below 1025, num above 500, and a
// range past 65535. For example, 65500 + 37 − 1 = 65536 is refused, while 36 ports end exactly at
// 65535. Begin is typed last so the num is not cut against it first.
TEST_F(SettingsPageTest, UsedChecksInOrderAndRebuildsThePortTable) {
  openSettingsPage();
  auto& view = page();
  const UsedCase cases[] = {
      {"10", "", "info: Please enter begin port", 0},
      {"", "2000", "info: Please enter port num", 0},
      {"10", "1024", "info: Start port not less than 1025!", 0},
      {"501", "2000", "info: The port range cannot exceed 500!", 0},
      {"37", "65500", "info: The port you entered is occupied, please change another port to input!", 0},
      {"500", "1025", "success: Port Set succeeded", 500},
      {"36", "65500", "success: Port Set succeeded", 36},
  };
  // These track what a refusal must leave untouched: the last successful store values and row
  // count.
  std::string storedBegin = "30000", storedNum = "50";
  std::size_t shownRows = 50;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.portNum) + " / " + c.beginPort);
    typeInto(view.beginPortField(), "30000");
    typeInto(view.portNumField(), c.portNum);
    typeInto(view.beginPortField(), c.beginPort);
    feedback_->events.clear();
    clickAt(view.usedButton());
    EXPECT_EQ(feedback_->events, std::vector<std::string>{c.toast});
    if (c.tableSize > 0) {
      storedBegin = c.beginPort;
      storedNum = c.portNum;
      shownRows = c.tableSize;
      EXPECT_EQ(controller_->portForwardList.get().front().port, c.beginPort);
    }
    EXPECT_EQ(stored(pref_keys::kBeginPort), storedBegin);
    EXPECT_EQ(stored(pref_keys::kPortNum), storedNum);
    EXPECT_EQ(controller_->portForwardList.get().size(), shownRows);
  }
  // The last success, 36 ports from 65500, ends the table at 65535.
  EXPECT_EQ(controller_->portForwardList.get().back().port, "65535");
}

// The area list loads asynchronously, so the test waits for both country models. Saving
// upper-cases the codes and drops duplicates, so "us,jp,US" is stored as "US,JP". A refused text
// stays in the field while the store keeps its previous value. Saving an empty text stores it as
// empty.
TEST_F(SettingsPageTest, CountryLimitIsSavedNormalisedOrRefused) {
  prefs_->saveText(pref_keys::kAreaJson, R"([{"code":"US","name":"a"},{"code":"JP","name":"b"}])");
  openSettingsPage();
  ASSERT_TRUE(runUntil([&] { return controller_->homeSearchViewModel.countryModels.get().size() == 2; }));
  auto& view = page();
  struct Case {
    const char* typed;
    const char* toast;
    const char* shownAfter;
    const char* storedAfter;
  };
  const Case cases[] = {
      {"us,jp,US", "success: Limit Country save succeeded", "US,JP", "US,JP"},
      {"us, jp", "info: Save failed, please enter the country code correctly!", "us, jp", "US,JP"},
      {"All", "info: Save failed, please enter the country code correctly!", "All", "US,JP"},
      {"jp", "success: Limit Country save succeeded", "JP", "JP"},
      {"", "success: Limit Country save succeeded", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typeInto(view.limitCountryField(), c.typed);
    feedback_->events.clear();
    clickAt(view.limitCountrySaveButton());
    EXPECT_EQ(feedback_->events, std::vector<std::string>{c.toast});
    EXPECT_EQ(view.limitCountryField().get_text(), c.shownAfter);
    EXPECT_EQ(stored(pref_keys::kLimitCountry), c.storedAfter);
  }
}

// Hover swaps between the hover and normal images. Each click registers or unregisters launch at
// login, then shows the normal image for the new state and updates the accessible name.
TEST_F(SettingsPageTest, LaunchToggleRegistersAndShowsStateAndHover) {
  openSettingsPage();
  auto& view = page();
  auto& toggle = view.launchToggle();
  crossPointer(toggle, true);
  EXPECT_EQ(shownImageName(view.launchImage()), "images/launch_unselect_hov.png");
  crossPointer(toggle, false);
  EXPECT_EQ(shownImageName(view.launchImage()), "images/launch_unselect_nor.png");

  struct Step {
    bool registered;
    const char* image;  // the toggle clears the hover flag
    const char* accessibleName;
  };
  for (const Step& step : {Step{true, "images/launch_select_nor.png", "Launch at login: on"},
                           Step{false, "images/launch_unselect_nor.png", "Launch at login: off"}}) {
    SCOPED_TRACE(step.registered);
    clickAt(toggle);
    EXPECT_EQ(launchAtLogin_->isEnabled(), step.registered);
    EXPECT_EQ(shownImageName(view.launchImage()), step.image);
    EXPECT_EQ(toggle.get_accessible()->get_name(), step.accessibleName);
  }
  // The registration is made outside the page. A click must read the real state and unregister,
  // not flip the page's own remembered value.
  launchAtLogin_->enable();  // registered from elsewhere: the next tap reads it and unregisters
  crossPointer(toggle, true);
  EXPECT_EQ(shownImageName(view.launchImage()), "images/launch_unselect_hov.png");
  clickAt(toggle);
  EXPECT_FALSE(launchAtLogin_->isEnabled());
  EXPECT_EQ(shownImageName(view.launchImage()), "images/launch_unselect_nor.png");
}

// With the flag stored as false, the click puts the login page on the dialog layer and the list
// stays shut. Once stored as true, the list opens with no dialog shown.
TEST_F(SettingsPageTest, PortForwardListButtonFollowsTheStoredLoginFlag) {
  openSettingsPage();
  auto& button = page().portForwardListButton();
  prefs_->saveIsLogin(false);
  clickAt(button);
  EXPECT_EQ(frame().dialogLayer().current(), &home().loginPage());
  EXPECT_FALSE(controller_->showPortForwardList.get());
  frame().dialogLayer().close();
  pumpFor();

  prefs_->saveIsLogin(true);
  clickAt(button);
  EXPECT_TRUE(controller_->showPortForwardList.get());
  EXPECT_TRUE(isShowing(home().portForwardListOverlay()));
  EXPECT_EQ(frame().dialogLayer().current(), nullptr);
}

// The field keeps only digits, so "1a2.5" becomes "125". Save shows no toast and leaves the stored
// port data exactly as it was parsed before.
TEST_F(SettingsPageTest, FreezeTimeTakesDigitsOnlyAndStoresNothing) {
  openSettingsPage();
  auto& view = page();
  const auto keysBefore = nlohmann::json::parse(prefs_->getText(pref_keys::kPortForwardListData).value_or("[]"));
  typeInto(view.freezeTimeField(), "1a2.5");
  EXPECT_EQ(view.freezeTimeField().get_text(), "125");
  EXPECT_EQ(controller_->homeSettingViewModel.freezeTimeController.get(), "125");
  feedback_->events.clear();
  clickAt(view.freezeTimeSaveButton());
  EXPECT_TRUE(feedback_->events.empty());
  EXPECT_EQ(view.freezeTimeField().get_text(), "125");  // kept for this run
  EXPECT_EQ(nlohmann::json::parse(prefs_->getText(pref_keys::kPortForwardListData).value_or("[]")), keysBefore);
}

// Values edited by hand in the store are shown as they are, the page keeps
// working, and nothing is written until the user saves.
TEST_F(SettingsPageTest, HandEditedStoredValuesAreShownAndKept) {
  // Hand-written values, including a language model that is not valid JSON, go into the store
  // before the page opens.
  prefs_->saveText(pref_keys::kBeginPort, "abc");
  prefs_->saveText(pref_keys::kPortNum, "-7");
  prefs_->saveText(pref_keys::kLimitCountry, "\xE2\x9C\x93, x");
  prefs_->saveText(pref_keys::kLanguageModel, "{broken");
  openSettingsPage();
  auto& view = page();
  // Read again while the page shows other texts, as when the store finishes
  // loading after the first frame: texts the core puts in are shown as they
  // are, not corrected like typed ones.
  typeInto(view.beginPortField(), "30000");
  typeInto(view.portNumField(), "50");
  // Reloads from the store. Its texts are shown uncorrected, unlike typed ones.
  controller_->homeSettingViewModel.initializeSettings();
  pumpFor();
  EXPECT_EQ(view.beginPortField().get_text(), "abc");
  EXPECT_EQ(view.portNumField().get_text(), "-7");
  EXPECT_EQ(view.limitCountryField().get_text(), "\xE2\x9C\x93, x");
  feedback_->events.clear();
  clickAt(view.usedButton());
  // A non-empty "abc" passes the empty check and fails the 1025 check. Nothing stored changes.
  EXPECT_EQ(feedback_->events, std::vector<std::string>{"info: Start port not less than 1025!"});
  EXPECT_EQ(stored(pref_keys::kBeginPort), "abc");
  EXPECT_EQ(stored(pref_keys::kPortNum), "-7");
  EXPECT_EQ(stored(pref_keys::kLanguageModel), "{broken");
  // Typing a valid range and "Used" replaces them.
  typeInto(view.beginPortField(), "40000");
  typeInto(view.portNumField(), "5");
  clickAt(view.usedButton());
  EXPECT_EQ(stored(pref_keys::kBeginPort), "40000");
  EXPECT_EQ(controller_->portForwardList.get().size(), 5u);
}

}  // namespace
}  // namespace orvex::testing
