// The ISP bottom bar: manual refresh per tab, the automatic refresh box and
// its minutes, the addresses with Check and the LAN hint, the country-code
// link; and every tab drawn with rows (saved as screenshots on request).
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include "isp_page_fixture.hpp"
#include "orvex/common/deployment_settings.hpp"

namespace orvex::testing {
namespace {

class IspBottomBar : public IspPageTest {};

TEST_F(IspBottomBar, RefreshReloadsTheBalanceAndTheCurrentTabsList) {
  auto& page = buildIspPage();
  answer("/api/get_ip_balance", ok(json{{"ip_num", 7}}));
  answer("/i/get_line_list", ok(json::array({linePayload("203.0.113.7")})));
  answer("/api/get_today_info", ok(json::array()));
  answer("/api/fetch_collect_ips", ok(json::array()));
  struct Case {
    int tab;
    std::string path;
    bool toast;  // "refresh successful"
  };
  const std::vector<Case> cases{
      {1, "/i/get_line_list", true}, {2, "/api/get_today_info", true}, {3, "/api/fetch_collect_ips", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    // The tab is chosen first and the events cleared afterwards, so only toasts from this Refresh
    // are counted.
    clickAt(page.listTypeBar().tab(c.tab));
    feedback_->events.clear();
    // Counts before the click, so each case waits for one more request of its own list plus one
    // more balance request.
    const auto before = countRequests(c.path);
    const auto balances = countRequests("/api/get_ip_balance");
    clickAt(page.bottomBar().refreshButton());
    ASSERT_TRUE(waitForRequests(c.path, before + 1));
    ASSERT_TRUE(waitForRequests("/api/get_ip_balance", balances + 1));
    settle();
    // Tabs 1 and 2 confirm with a success toast; tab 3 refreshes without one.
    EXPECT_EQ(hasToast(ToastKind::Success, "refresh successful"), c.toast);
  }
  // The balance shown comes from the scripted "ip_num" of 7.
  EXPECT_EQ(controller_->ipBalance.get(), 7);
}

TEST_F(IspBottomBar, AutoRefreshBoxStoresTheSettingAndEnablesTheMinutes) {
  auto& bottom = buildIspPage().bottomBar();
  EXPECT_FALSE(bottom.autoRefreshBox().get_active());
  EXPECT_FALSE(bottom.minutesField().get_sensitive());
  // The minutes field starts at 5 and stays insensitive while automatic refresh is off.
  EXPECT_EQ(bottom.minutesField().get_text(), "5");
  EXPECT_EQ(bottom.minutesField().get_placeholder_text(), "5");

  clickAt(bottom.autoRefreshBox());
  ASSERT_TRUE(prefs_->getAutoRefreshModel());
  EXPECT_EQ(*prefs_->getAutoRefreshModel(), (AutoRefreshModel{true, 5}));
  EXPECT_TRUE(bottom.minutesField().get_sensitive());
  // Turning the box on stores {true, 5} and starts exactly one periodic timer of 5 minutes on the
  // test clock.
  EXPECT_EQ(clock_->activePeriodic(std::chrono::minutes(5)), 1);

  // Digits only; 0 keeps the setting; 2 becomes it.
  bottom.minutesField().set_text("");
  typeInto(bottom.minutesField(), "0");
  // A typed 0 is not accepted as a period, so the stored value stays 5.
  EXPECT_EQ(prefs_->getAutoRefreshModel()->refreshTime, std::optional<std::int64_t>(5));
  bottom.minutesField().set_text("");
  typeInto(bottom.minutesField(), "a2");
  // The letter is dropped and the remaining digit 2 becomes the stored period.
  EXPECT_EQ(bottom.minutesField().get_text(), "2");
  EXPECT_EQ(prefs_->getAutoRefreshModel()->refreshTime, std::optional<std::int64_t>(2));

  clickAt(bottom.autoRefreshBox());
  // Turning the box off keeps the last period of 2 and stops every periodic timer.
  EXPECT_EQ(*prefs_->getAutoRefreshModel(), (AutoRefreshModel{false, 2}));
  EXPECT_FALSE(bottom.minutesField().get_sensitive());
  EXPECT_EQ(clock_->activePeriodic(), 0);
}

TEST_F(IspBottomBar, AddressesCheckLanHintAndCountryCodes) {
  auto& bottom = buildIspPage().bottomBar();
  answer("/api/check_ip", ok(json{{"ip", "192.0.2.44"}}));
  controller_->deviceIp.set("10.231.0.2");
  EXPECT_EQ(bottom.lanTitle().get_text(), "LAN: ");
  EXPECT_EQ(bottom.lanLabel().get_text(), "10.231.0.2");
  EXPECT_EQ(bottom.localIpTitle().get_text(), "Local IP: ");
  // The local address shows "----" until Check has fetched one.
  EXPECT_EQ(bottom.localIpLabel().get_text(), "----");

  clickAt(bottom.checkButton());
  ASSERT_TRUE(runUntil([&] { return bottom.localIpLabel().get_text() == "192.0.2.44"; }));
  EXPECT_TRUE(hasToast(ToastKind::Success, "The local IP address is refreshed successfully"));

  clickAt(bottom.lanHelp());
  EXPECT_TRUE(
      hasToast(ToastKind::Info, "Other devices in the local network can use this IP address for network proxy"));

  std::string site = DeploymentSettings::current().websiteUrl;
  while (!site.empty() && site.back() == '/') site.pop_back();
  clickAt(bottom.countryCodeButton());
  ASSERT_EQ(opener_->opened.size(), 1u);
  EXPECT_EQ(opener_->opened[0], site + "/locations");
}

// Renders the page on every tab with rows; with ORVEX_SCREENSHOT_DIR set the
// pictures are kept there as isp-<tab>.png for a look by eye.
TEST_F(IspBottomBar, PageRendersEveryTabWithRows) {
  auto& page = buildIspPage();
  std::vector<LineModel> lines;
  for (int i = 0; i < 12; ++i) {
    LineModel line;
    line.ip = "203.0." + std::to_string(100 + i) + "." + std::to_string(i + 2);
    line.ping = std::to_string(30 + i * 5);
    // `i % 3` is zero for i = 0, 3, 6 and 9, so those four lines are GB and the other eight US.
    line.country = i % 3 ? "US" : "GB";
    line.state = i % 3 ? "NewYork" : "England";
    line.city = i % 3 ? "Buffalo" : "London";
    line.postal = std::to_string(10001 + i);
    line.isp = i % 2 ? "Comcast Cable Communications, LLC" : "Verizon Business";
    lines.push_back(line);
  }
  controller_->lineList.set(lines);
  std::vector<TodayListModel> today;
  for (int i = 0; i < 6; ++i) {
    TodayListModel entry;
    entry.ip = lines[static_cast<std::size_t>(i)].ip;
    entry.ping = lines[static_cast<std::size_t>(i)].ping;
    entry.country = "US", entry.city = "Buffalo", entry.postal = "14201", entry.isp = "Comcast";
    // Each entry's bind time is 3600 smaller than the previous one.
    entry.bindTime = std::to_string(1'700'000'000 - i * 3600);
    // Entry 4 is offline, and only entries 0 to 2 are usable.
    entry.status = i == 4 ? "Offline" : "Online";
    entry.usable = i < 3;
    today.push_back(entry);
  }
  controller_->todayList.set(today);
  std::vector<FavoriteListModel> favorites;
  for (int i = 0; i < 4; ++i) {
    FavoriteListModel favorite;
    favorite.ip = lines[static_cast<std::size_t>(i)].ip;
    favorite.ping = "41", favorite.country = "US", favorite.state = "NY", favorite.city = "Buffalo";
    favorite.postal = "14201", favorite.isp = "Comcast", favorite.status = i == 2 ? "Offline" : "Online";
    // Only the first favourite has a remark; favourite 2 is offline.
    if (i == 0) favorite.remark = "office";
    favorites.push_back(favorite);
  }
  controller_->favoriteList.set(favorites);
  controller_->deviceIp.set("10.231.0.2");
  // Only the country list is given; the other two caches are empty strings.
  controller_->homeSearchViewModel.applyLocationCaches(
      decodeLocationCaches({R"([{"code":"US","name":"United States"},{"code":"GB","name":"United Kingdom"},
           {"code":"DE","name":"Germany"},{"code":"JP","name":"Japan"}])",
                            "", ""}));

  struct Tab {
    int index;
    const char* content;
    const char* count;
    const char* shot;
  };
  // The expected counts 12, 6 and 4 are the sizes of the three lists set above.
  const Tab tabs[] = {{1, "proxyList", "12", "isp-proxy"},
                      {2, "todayList", "6", "isp-today"},
                      {3, "favoriteList", "4", "isp-favorite"}};
  for (const auto& tab : tabs) {
    SCOPED_TRACE(tab.content);
    clickAt(page.listTypeBar().tab(tab.index));
    // On the proxy tab the country drop-down is opened too, so its picture shows the list.
    if (tab.index == 1) controller_->showCountrySearchView();
    pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(findAs<Gtk::Stack>(page, "ispTabContent").get_visible_child_name(), tab.content);
    EXPECT_EQ(findAs<Gtk::Label>(page, "ispCountLabel").get_text(), tab.count);
    saveScreenshot(window(), tab.shot);
    // Popups are closed after each picture so the next tab starts without them.
    controller_->closeAllPopupView();
  }
}

}  // namespace
}  // namespace orvex::testing
