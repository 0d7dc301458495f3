// The language dialog through its real widgets: opening from the top bar,
// rows and markers, the switch of every visible text, the stored choice and
// the next start in that language.
#include <gtest/gtest.h>

#include "orvex/lang/translation_mgr.hpp"
#include "orvex/store/preference_keys.hpp"
#include "orvex/views/bindings.hpp"
#include "orvex/views/dialog_layer.hpp"
#include "orvex/views/entry_sequence.hpp"
#include "orvex/views/setting_right_view.hpp"
#include "settings_test_support.hpp"

namespace orvex::testing {
namespace {

class LanguageSelectTest : public SettingsViewsTest {
 protected:
  void TearDown() override {
    TranslationMgr::instance().setLocale("en", "");
    SettingsViewsTest::TearDown();
  }

  HomeLanguageSelectView& openDialog() {
    clickAt(home().topBar().languageButton());
    if (frame().dialogLayer().current() != &home().languageSelect()) throw std::runtime_error("no language dialog");
    return home().languageSelect();
  }

  // Marker picture and name colour class of every row, in list order.
  void expectMarked(int selectedIndex) {
    const auto cells = home().languageSelect().cells();
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
      SCOPED_TRACE(cells[i]->nameLabel().get_text());
      const bool selected = i == selectedIndex;
      EXPECT_EQ(shownImageName(cells[i]->marker()), selected              ? "images/language_sel.png"
                                                    : cells[i]->hovered() ? "images/language_hov.png"
                                                                          : "images/language_nor.png");
      EXPECT_EQ(cells[i]->nameLabel().get_style_context()->has_class("selected"), selected);
    }
  }
};

// Every label drawn now, with its text.
std::vector<std::pair<Gtk::Label*, std::string>> shownTexts(Gtk::Widget& root) {
  std::vector<std::pair<Gtk::Label*, std::string>> texts;
  for (Gtk::Label* label : findAll<Gtk::Label>(root)) {
    if (isShowing(*label) && !label->get_text().empty()) texts.emplace_back(label, label->get_text());
  }
  return texts;
}

TEST_F(LanguageSelectTest, OpensFromTheTopBarWithTheFourLanguagesAndNothingMarked) {
  buildWindow();
  auto& dialog = openDialog();
  EXPECT_TRUE(isShowing(dialog));
  EXPECT_EQ(dialog.title().get_text(), "Language");
  const auto cells = dialog.cells();
  const std::vector<std::string> names{"English", "中文繁體", "Tiếng Việt", "Indonesia"};
  ASSERT_EQ(cells.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(cells[i]->nameLabel().get_text(), names[i]);
    EXPECT_EQ(cells[i]->get_accessible()->get_name(), names[i]);
    EXPECT_TRUE(isShowing(*cells[i]));
  }
  expectMarked(-1);
  // Rows come in list order, top to bottom.
  for (std::size_t i = 1; i < cells.size(); ++i) {
    EXPECT_GT(cells[i]->get_allocation().get_y(), cells[i - 1]->get_allocation().get_y());
  }
  saveScreenshot(window(), "settings-language-dialog");
}

TEST_F(LanguageSelectTest, HoverMarksTheRowUnderThePointer) {
  buildWindow();
  auto& dialog = openDialog();
  auto* cell = dialog.cells()[2];
  crossPointer(*cell, true);
  EXPECT_EQ(shownImageName(cell->marker()), "images/language_hov.png");
  EXPECT_TRUE(cell->get_style_context()->has_class("hover"));
  crossPointer(*cell, false);
  EXPECT_EQ(shownImageName(cell->marker()), "images/language_nor.png");
  EXPECT_FALSE(cell->get_style_context()->has_class("hover"));
}

struct LanguageCase {
  int index;
  const char* languageCode;
  const char* countryCode;
  const char* name;
  const char* title;  // "General Settings" in that language
  const char* shot;
};

// Chooses each language in turn on the settings page: the dialog stays open,
// every visible text redraws in the new language, the choice is stored and
// marked; back to English, every text is as before.
TEST_F(LanguageSelectTest, ChoosingALanguageRedrawsEveryVisibleTextAndStoresTheChoice) {
  openSettingsPage();
  auto& dialog = openDialog();
  const auto english = shownTexts(frame());
  ASSERT_GT(english.size(), 25u);
  const LanguageCase cases[] = {
      {1, "zh", "tw", "中文繁體", "常規設置", "settings-zh_tw"},
      {2, "vi", "", "Tiếng Việt", "Cài đặt chung", "settings-vi"},
      {3, "id", "", "Indonesia", "Pengaturan Umum", "settings-id"},
      {0, "en", "", "English", "General Settings", "settings-en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clickAt(*dialog.cells()[c.index]);
    EXPECT_EQ(frame().dialogLayer().current(), &dialog);
    const auto& locale = TranslationMgr::instance().currentLocale();
    ASSERT_TRUE(locale.has_value());
    EXPECT_EQ(locale->languageCode, c.languageCode);
    EXPECT_EQ(locale->countryCode, c.countryCode);
    const auto storedChoice = prefs_->getLanguageModel();
    ASSERT_TRUE(storedChoice.has_value());
    EXPECT_EQ(storedChoice->name, c.name);
    EXPECT_EQ(storedChoice->languageCode, c.languageCode);
    EXPECT_EQ(storedChoice->countryCode, c.countryCode);
    const auto raw = nlohmann::json::parse(prefs_->getText(pref_keys::kLanguageModel).value_or("{}"));
    EXPECT_EQ(raw,
              (nlohmann::json{{"name", c.name}, {"languageCode", c.languageCode}, {"countryCode", c.countryCode}}));
    expectMarked(c.index);

    // Each label's English text is its key; its text now is that key's
    // entry in the chosen language (language names stay as written).
    TranslationMgr expected;
    expected.setLocale(c.languageCode, c.countryCode);
    int changed = 0;
    for (const auto& [label, before] : english) {
      SCOPED_TRACE(before);
      EXPECT_EQ(label->get_text(), expected.lookup(before));
      if (label->get_text() != before) ++changed;
    }
    if (std::string(c.languageCode) != "en") EXPECT_GE(changed, 15);
    EXPECT_EQ(findAs<SettingRightView>(home(), "settingPage").title().get_text(), c.title);
    saveScreenshot(window(), std::string(c.shot) + "-dialog");
    // The page alone, then the dialog again for the next choice.
    frame().dialogLayer().close();
    pumpFor();
    saveScreenshot(window(), c.shot);
    openDialog();
  }
  for (const auto& [label, before] : english) EXPECT_EQ(label->get_text(), before);
}

TEST_F(LanguageSelectTest, TheChoiceIsMarkedWhenTheDialogOpensAgain) {
  buildWindow();
  auto& dialog = openDialog();
  clickAt(*dialog.cells()[2]);
  clickAt(dialog.closeButton());
  EXPECT_EQ(frame().dialogLayer().current(), nullptr);
  EXPECT_FALSE(isShowing(dialog));
  openDialog();
  expectMarked(2);
  // Choosing the marked entry again keeps it marked and stored.
  clickAt(*dialog.cells()[2]);
  expectMarked(2);
  EXPECT_EQ(prefs_->getLanguageModel()->languageCode, "vi");
}

TEST_F(LanguageSelectTest, TheStoredChoiceStartsTheNextRunInThatLanguage) {
  buildWindow();
  clickAt(*openDialog().cells()[1]);
  const Locale next = startLocaleFrom(prefs_->getLanguageModel());
  EXPECT_EQ(next, (Locale{"zh", "tw"}));

  // The next run: a fresh frame in the stored locale, whose settings model
  // marks the stored entry.
  TranslationMgr::instance().setLocale("en", "");
  controller_->homeSettingViewModel.languageList.set(SettingLanguageModel::offeredLanguages());
  controller_->homeSettingViewModel.initializeSettings();
  auto registration = [this](DependencyRegistry& registry, AppContext&) {
    registry.lazyPut<HomePageController>(
        [this] { return std::shared_ptr<HomePageController>(controller_.get(), [](HomePageController*) {}); });
  };
  window_ = std::make_unique<Gtk::Window>();
  window_->set_default_size(1200, 640);
  frame_ = Gtk::manage(new MyApp(next, services_, {}, registration));
  window_->add(*frame_);
  window_->show_all();
  pumpFor(std::chrono::milliseconds(300));
  home_ = dynamic_cast<HomePage*>(frame_->home());
  ASSERT_NE(home_, nullptr);
  EXPECT_EQ(home().topBar().accountText().get_text(), "登錄");
  openDialog();
  expectMarked(1);
}

}  // namespace
}  // namespace orvex::testing
