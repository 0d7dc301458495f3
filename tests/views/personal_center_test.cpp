// The personal-centre drop-down signed in and out, its hover look and the
// logout entry; the account button's look while it is open.
#include <gtest/gtest.h>

#include "orvex/views/bindings.hpp"
#include "views_fixture.hpp"

namespace orvex::testing {
namespace {

using PersonalCenterTest = ViewsTest;

std::string withoutBreaks(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\u200B") == 0) {
      i += 2;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

TEST_F(PersonalCenterTest, SignedInShowsTheAccountAndOpensBelowTheTopBar) {
  auto& page = buildWindow();
  signInLocally("erin", "erin@example.com", 37);
  EXPECT_EQ(page.topBar().accountText().get_text(), "erin");
  clickAt(page.topBar().accountButton());
  ASSERT_TRUE(controller_->showUserMenu.get());
  auto& menu = page.personalCenter();
  ASSERT_TRUE(isShowing(menu));
  EXPECT_EQ(withoutBreaks(menu.accountName().get_text()), "erin");
  EXPECT_EQ(withoutBreaks(menu.email().get_text()), "erin@example.com");
  EXPECT_NE(menu.email().get_text().find("\u200B"), std::string::npos) << "text must break anywhere";
  EXPECT_EQ(menu.balanceValue().get_text(), "37");
  EXPECT_EQ(menu.logoutLabel().get_text(), "退出");

  // The drawn panel (inside a 14-pixel shadow margin) is 180 wide and sits
  // 50 below the top and 100 from the right edge.
  constexpr int kShadow = 14;
  int x = 0, y = 0;
  auto* panel = menu.get_child();
  panel->translate_coordinates(frame(), 0, 0, x, y);
  const int rightGap = frame().get_allocated_width() - (x + panel->get_allocated_width());
  // (GTK rounds the CSS box by up to one pixel.)
  EXPECT_NEAR(y + kShadow, 50, 1);
  EXPECT_NEAR(rightGap + kShadow, 100, 1);
  EXPECT_NEAR(panel->get_allocated_width() - 2 * kShadow, 180, 1);

  // While open, the account text is blue and the arrow points up.
  EXPECT_TRUE(page.topBar().accountText().get_style_context()->has_class("open"));
  EXPECT_EQ(shownImageName(page.topBar().accountArrow()), "images/up_blue.png");
}

TEST_F(PersonalCenterTest, SignedOutShowsDashes) {
  auto& page = buildWindow();
  controller_->showUserMenu.set(true);
  pumpFor();
  auto& menu = page.personalCenter();
  EXPECT_EQ(withoutBreaks(menu.accountName().get_text()), "--");
  EXPECT_EQ(withoutBreaks(menu.email().get_text()), "--");
  EXPECT_EQ(menu.balanceValue().get_text(), "0");
  EXPECT_EQ(shownImageName(page.topBar().accountArrow()), "images/up_blue.png");
  controller_->showUserMenu.set(false);
  pumpFor();
  EXPECT_EQ(shownImageName(page.topBar().accountArrow()), "images/down_gray.png");
  EXPECT_FALSE(page.topBar().accountText().get_style_context()->has_class("open"));
}

TEST_F(PersonalCenterTest, LogoutEntryChangesLookOnHoverAndSignsOut) {
  auto& page = buildWindow();
  signInLocally("frank", "frank@example.com", 3);
  controller_->showUserMenu.set(true);
  pumpFor();
  auto& menu = page.personalCenter();
  EXPECT_EQ(shownImageName(menu.logoutIcon()), "images/personalCenter_logoutNormal.png");
  controller_->logoutHover.set(true);
  pumpFor();
  EXPECT_EQ(shownImageName(menu.logoutIcon()), "images/personalCenter_logoutHover.png");
  EXPECT_TRUE(menu.logoutLabel().get_style_context()->has_class("hover"));

  clickAt(menu.logoutEntry());
  EXPECT_FALSE(controller_->showUserMenu.get());
  EXPECT_FALSE(controller_->isLogin.get());
  EXPECT_EQ(controller_->ipBalance.get(), 0);
  EXPECT_EQ(page.topBar().accountText().get_text(), "Log In");
}

}  // namespace
}  // namespace orvex::testing
