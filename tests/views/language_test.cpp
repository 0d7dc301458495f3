// Switching the interface language redraws every visible text at once.
#include <gtest/gtest.h>

#include "orvex/lang/translation_mgr.hpp"
#include "views_fixture.hpp"

namespace orvex::testing {
namespace {

using LanguageTest = ViewsTest;

// Every label drawn now, with its text (markup stripped by GTK).
std::vector<std::pair<Gtk::Label*, std::string>> shownTexts(Gtk::Widget& root) {
  std::vector<std::pair<Gtk::Label*, std::string>> texts;
  for (Gtk::Label* label : findAll<Gtk::Label>(root)) {
    if (isShowing(*label) && !label->get_text().empty()) texts.emplace_back(label, label->get_text());
  }
  return texts;
}

TEST_F(LanguageTest, EveryVisibleTextFollowsTheLocaleAndBack) {
  buildWindow();
  controller_->showLoginPage();
  controller_->showUserMenu.set(true);
  pumpFor();
  const auto english = shownTexts(frame());
  ASSERT_GT(english.size(), 15u);

  // The expected text of each label under Traditional Chinese: its English
  // text is the key (English entries equal their keys for these texts).
  TranslationMgr chinese;
  chinese.setLocale("zh", "tw");
  TranslationMgr::instance().setLocale("zh", "tw");
  pumpFor();
  int changed = 0;
  for (const auto& [label, before] : english) {
    SCOPED_TRACE(before);
    const std::string expected = chinese.lookup(before);
    EXPECT_EQ(label->get_text(), expected);
    EXPECT_EQ(label->get_accessible()->get_name().empty(), false);
    if (expected != before) ++changed;
  }
  // The known keys of the window all have Chinese entries.
  EXPECT_GE(changed, 10);
  EXPECT_EQ(home().topBar().accountText().get_text(), "登錄");

  TranslationMgr::instance().setLocale("en", "");
  pumpFor();
  for (const auto& [label, before] : english) EXPECT_EQ(label->get_text(), before);
}

TEST_F(LanguageTest, FrameStartsInTheStoredLocale) {
  ASSERT_TRUE(initGtkOnce());
  answerStartupDefaults();
  auto& controller = start();
  auto registration = [&controller](DependencyRegistry& registry, AppContext&) {
    registry.lazyPut<HomePageController>(
        [&controller] { return std::shared_ptr<HomePageController>(&controller, [](HomePageController*) {}); });
  };
  window_ = std::make_unique<Gtk::Window>();
  frame_ = Gtk::manage(new MyApp(Locale{"vi", ""}, services_, {}, registration));
  window_->add(*frame_);
  window_->show_all();
  pumpFor();
  auto& entry = findAs<NavigationEntry>(*frame_, "navIspProxy");
  EXPECT_EQ(entry.label().get_text(), "Luân phiên các IPs cư trú");
  TranslationMgr::instance().setLocale("en", "");
}

}  // namespace
}  // namespace orvex::testing
