// Left navigation: page switching, entry looks, the location search restored
// from each view's filter, and the links of the navigation column.
#include <gtest/gtest.h>

#include "orvex/common/deployment_settings.hpp"
#include "orvex/views/bindings.hpp"
#include "views_fixture.hpp"

namespace orvex::testing {
namespace {

// Adds a check of how every navigation entry is drawn on top of ViewsTest.
class NavigationTest : public ViewsTest {
 protected:
  // Reads shownLook, the values actually drawn. Selected: weight 600, colour "#383838", background
  // "#F0F7FE", an icon name containing "Blue.png" and the "selected" class. Not selected: 400,
  // "#2D2D2D", "#FFFFFF", "Gray.png" and no class. The size is 12 either way.
  void expectSelected(NavigationEntry& selected) {
    auto& left = home().mainView().leftView();
    // Only the three page entries are checked. The recharge and help controls have no selected
    // state here.
    for (NavigationEntry* entry : {&left.ispProxyEntry(), &left.apiProxyEntry(), &left.settingEntry()}) {
      const bool isSelected = entry == &selected;
      SCOPED_TRACE(entry->get_name());
      EXPECT_EQ(entry->shownLook().labelWeight, isSelected ? 600 : 400);
      EXPECT_EQ(entry->shownLook().labelColour, isSelected ? "#383838" : "#2D2D2D");
      EXPECT_EQ(entry->shownLook().background, isSelected ? "#F0F7FE" : "#FFFFFF");
      EXPECT_EQ(entry->shownLook().labelSize, 12);
      const std::string icon = shownImageName(entry->icon());
      EXPECT_NE(icon.find(isSelected ? "Blue.png" : "Gray.png"), std::string::npos) << icon;
      EXPECT_EQ(entry->get_style_context()->has_class("selected"), isSelected);
    }
  }
};

TEST_F(NavigationTest, EachEntryShowsOnlyItsPageAndTakesTheSelectedLook) {
  auto& page = buildWindow();
  auto& left = page.mainView().leftView();
  auto& view = page.mainView();
  // At start the ISP proxy page is selected.
  EXPECT_TRUE(isShowing(view.ispProxyPage()));
  EXPECT_FALSE(isShowing(view.settingPage()));
  EXPECT_FALSE(isShowing(view.apiProxyPage()));
  expectSelected(left.ispProxyEntry());

  // Pairs each entry with the one page it must show. The order ends on the ISP entry, so the loop
  // also returns to the start state.
  struct Case {
    NavigationEntry* entry;
    Gtk::Widget* shownPage;
  };
  const std::vector<Case> cases{{&left.settingEntry(), &view.settingPage()},
                                {&left.apiProxyEntry(), &view.apiProxyPage()},
                                {&left.ispProxyEntry(), &view.ispProxyPage()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry->get_name());
    clickAt(*c.entry);
    // After each click exactly one of the three pages is showing.
    for (Gtk::Widget* p : {&view.ispProxyPage(), &view.settingPage(), &view.apiProxyPage()}) {
      EXPECT_EQ(isShowing(*p), p == c.shownPage) << p->get_name();
    }
    expectSelected(*c.entry);
  }
}

// Switching away and back must keep the same setting page object. Both the accessor and the lookup
// by widget name must still reach that object.
TEST_F(NavigationTest, PagesKeepTheirWidgetsWhenHidden) {
  auto& page = buildWindow();
  Gtk::Widget* settingPage = &page.mainView().settingPage();
  clickAt(page.mainView().leftView().settingEntry());
  clickAt(page.mainView().leftView().ispProxyEntry());
  EXPECT_EQ(&page.mainView().settingPage(), settingPage);
  EXPECT_EQ(findByName(page, "settingPage"), settingPage);
}

// "typed" stands for user input in the postal field. Clicking the setting entry must leave it
// alone.
TEST_F(NavigationTest, ApiProxyRestoresTheApiFilterAndSettingLeavesTheSearchAlone) {
  auto& page = buildWindow();
  auto& search = controller_->homeSearchViewModel;
  FilterModel api;
  api.postal = "10001";
  api.startIp = "10.0.0.1";
  api.endIp = "10.0.0.9";
  api.port = "40100";
  api.num = "3";
  controller_->apiProxyFilter.set(api);
  search.postalController.set("typed");

  clickAt(page.mainView().leftView().settingEntry());
  EXPECT_EQ(search.postalController.get(), "typed");

  // The API entry copies every field of apiProxyFilter into the search fields, so each field set
  // above shows up there.
  clickAt(page.mainView().leftView().apiProxyEntry());
  EXPECT_EQ(search.postalController.get(), "10001");
  EXPECT_EQ(search.startIpController.get(), "10.0.0.1");
  EXPECT_EQ(search.endIpController.get(), "10.0.0.9");
  EXPECT_EQ(search.apiStartPortController.get(), "40100");
  EXPECT_EQ(search.apiNumController.get(), "3");
}

// ispProxyTabIndex 2 is the today list. Returning to the ISP entry must restore todayListFilter's
// postal code, "today-zip", and not the proxy list's "proxy-zip".
TEST_F(NavigationTest, IspEntryRestoresTheFilterOfTheListTypeShown) {
  auto& page = buildWindow();
  auto& search = controller_->homeSearchViewModel;
  FilterModel today;
  today.postal = "today-zip";
  controller_->todayListFilter.set(today);
  FilterModel proxy;
  proxy.postal = "proxy-zip";
  controller_->proxyListFilter.set(proxy);
  controller_->ispProxyTabIndex.set(2);

  clickAt(page.mainView().leftView().settingEntry());
  clickAt(page.mainView().leftView().ispProxyEntry());
  EXPECT_EQ(search.postalController.get(), "today-zip");
}

// The recharge button has three outcomes. Signed out, it opens the login dialog. Signed in with no
// payDeskUrl, it opens nothing. Signed in with the address set, it opens that address exactly
// once.
TEST_F(NavigationTest, RechargeOpensLoginWhenSignedOutAndThePayDeskWhenSignedIn) {
  auto& page = buildWindow();
  auto& recharge = page.mainView().leftView().rechargeButton();

  clickAt(recharge);
  EXPECT_EQ(frame().dialogLayer().current(), &page.loginPage());
  frame().dialogLayer().close();

  signInLocally("alice", "alice@example.com", 5);
  clickAt(recharge);  // no pay desk address: nothing opens
  EXPECT_TRUE(opener_->opened.empty());
  EXPECT_EQ(frame().dialogLayer().current(), nullptr);

  auto model = controller_->loginModel.get();
  model.payDeskUrl = "https://pay.example.test/desk";
  controller_->loginModel.set(model);
  clickAt(recharge);
  ASSERT_EQ(opener_->opened.size(), 1u);
  EXPECT_EQ(opener_->opened[0], "https://pay.example.test/desk");
}

// Trailing slashes are stripped before the paths are appended. Otherwise a websiteUrl ending in
// "/" would give "//helpcenter".
TEST_F(NavigationTest, HelpEntriesAndTheWebsiteLinkOpenTheWebsitePages) {
  auto& page = buildWindow();
  std::string site = DeploymentSettings::current().websiteUrl;
  while (!site.empty() && site.back() == '/') site.pop_back();

  const std::vector<std::pair<std::string, std::string>> cases{
      {"helpReferral", site + "/web/commission"},
      {"helpNeedHelp", site + "/helpcenter"},
      {"websiteLink", DeploymentSettings::current().websiteUrl},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    opener_->opened.clear();
    clickAt(*findByName(page, name));
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0], expected);
  }
  // The link's label is the host name, as written.
  auto& link = findAs<Gtk::Button>(page, "websiteLink");
  // The accessible name is checked, not a label text, and it must equal websiteLabel.
  EXPECT_EQ(link.get_accessible()->get_name(), DeploymentSettings::current().websiteLabel);
}

// The balance shows the plain number, so 42 gives "42". The version is shown with a "V" prefix, so
// "1.2.2" gives "V1.2.2".
TEST_F(NavigationTest, BalanceAndVersionFollowTheController) {
  auto& page = buildWindow();
  controller_->ipBalance.set(42);
  controller_->versionText.set("1.2.2");
  pumpFor();
  EXPECT_EQ(page.mainView().leftView().balanceValue().get_text(), "42");
  EXPECT_EQ(findAs<Gtk::Label>(page, "versionText").get_text(), "V1.2.2");
}

}  // namespace
}  // namespace orvex::testing
