// The ISP page's controller side: input rules of the filter fields, the ISP
// code kept for the proxy query, Search per tab, favourite remarks, the
// bottom bar's refresh setting and the cell texts of the lists.
#include <cstdlib>

#include "controller_fixture.hpp"
#include "orvex/controller/input_rules.hpp"
#include "orvex/controller/isp_page_actions.hpp"

namespace orvex::testing {
namespace {

TEST(IspInputRules, KeptCharactersAndIpCorrection) {
  // Only digits and dots survive keepIpCharacters; keepDigits keeps digits alone.
  EXPECT_EQ(keepIpCharacters("1a9.2-x8 ."), "19.28.");
  EXPECT_EQ(keepIpCharacters("abc"), "");
  EXPECT_EQ(keepDigits("1.5 min"), "15");

  struct Case {
    std::string typed;     // the field's new text
    std::string expected;  // the field afterwards
  };
  // When the text after the last dot is longer than three characters, its last character becomes a
  // dot: "1921" gives "192.", "123456" gives "12345.", "999.9999" gives "999.999."; the number of
  // dots is not limited, so "1.2.3.4.5" stays.
  const std::vector<Case> cases{
      {"19", "19"},
      {"192", "192"},
      {"1921", "192."},
      {"123456", "12345."},
      {"192.168", "192.168"},
      {"192.1681", "192.168."},
      {"192.168.", "192.168."},
      {"1.2.3.4.5", "1.2.3.4.5"},
      {"999.9999", "999.999."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TextController field{c.typed};
    // The return value says whether the field was rewritten, which holds exactly when the expected
    // text differs from the typed one.
    const bool changed = correctInputIp(c.typed, field);
    EXPECT_EQ(field.get(), c.expected);
    EXPECT_EQ(changed, c.typed != c.expected);
  }
  // Counted in characters, not bytes: a stored text with a non-ASCII letter.
  TextController field{"12é4"};
  EXPECT_TRUE(correctInputIp("12é4", field));
  EXPECT_EQ(field.get(), "12é.");
}

TEST(IspCellTexts, MaskingAndExtractTime) {
  // With three or more dot-separated parts, the first two stay and the rest is shown as "***.***";
  // fewer parts are shown unchanged.
  const std::vector<std::pair<std::string, std::string>> masks{
      {"203.0.113.7", "203.0.***.***"}, {"10.1.2", "10.1.***.***"}, {"10.1", "10.1"}, {"nodot", "nodot"}, {"", ""}};
  for (const auto& [ip, shown] : masks) EXPECT_EQ(maskProxyIp(ip), shown) << ip;

  // TZ is fixed and tzset called because extractTimeText formats local time; it shows month-day
  // and time without the year, and a text that is not a number gives an empty string.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(extractTimeText("0"), "01-01 00:00:00");
  EXPECT_EQ(extractTimeText("1688393109"), "07-03 14:05:09");
  EXPECT_EQ(extractTimeText("soon"), "");
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  EXPECT_EQ(extractTimeText("0"), "01-01 09:00:00");  // local time, not UTC
  // The variable is cleared and tzset called again so later tests get the system zone.
  unsetenv("TZ");
  tzset();

  // The status must be exactly "Online"; another case or no status counts as offline.
  EXPECT_TRUE(isOnline(std::string("Online")));
  EXPECT_FALSE(isOnline(std::string("online")));
  EXPECT_FALSE(isOnline(std::nullopt));
}

class IspPage : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    answerStartupDefaults();
  }
  // Signs in and loads a one-country catalogue with two ISPs, so ISP index 0 is Comcast and 1 is
  // Verizon; the postal text is empty.
  HomePageController& signedIn() {
    storeLogin("alice", "secret");
    auto& controller = start();
    controller.isLogin.set(true);
    auto& search = controller.homeSearchViewModel;
    search.applyLocationCaches(decodeLocationCaches(
        {R"([{"code":"US","name":"United States","state_list":[{"code":"NY","name":"New York","city_list":[{"code":"Buffalo","name":"Buffalo"}]}]}])",
         R"({"US":[{"code":"AS7922","name":"Comcast"},{"code":"AS701","name":"Verizon"}]})", ""}));
    return controller;
  }
  bool toastShown(const std::string& event) const {
    return std::find(feedback_->events.begin(), feedback_->events.end(), event) != feedback_->events.end();
  }
};

TEST_F(IspPage, PickedIspCodeGoesOutOnlyFromTheProxyTabAndUntilTheNameIsEdited) {
  auto& controller = signedIn();
  answer("/i/get_line_list", ok(json::array({linePayload("203.0.113.7")})));
  auto& search = controller.homeSearchViewModel;

  // Picked on the proxy tab: the code is sent.
  ispFilterEntryPicked(controller, IspFilterField::isp, 1);
  // Picking fills the field with the ISP's name.
  EXPECT_EQ(search.ispController.get(), "Verizon");
  searchIspTab(controller);
  ASSERT_TRUE(waitForRequests("/i/get_line_list", 1));
  // The request carries the picked code AS701, while the proxy filter records the name.
  EXPECT_EQ(field(requestsTo("/i/get_line_list").back(), "isp"), "AS701");
  EXPECT_EQ(controller.proxyListFilter.get().ispName, "Verizon");

  // One more character typed: no code any more.
  search.ispController.set("Verizonx");
  // Editing the text by hand drops the kept code.
  ispFilterFieldEdited(controller, IspFilterField::isp, "Verizonx");
  searchIspTab(controller);
  ASSERT_TRUE(waitForRequests("/i/get_line_list", 2));
  EXPECT_EQ(field(requestsTo("/i/get_line_list").back(), "isp"), "");

  // Picked on the today tab: the proxy tab's code stays as it was.
  controller.ispProxyTopNavigationClick(2);
  search.searchIsp("");
  ispFilterEntryPicked(controller, IspFilterField::isp, 0);
  EXPECT_EQ(search.ispController.get(), "Comcast");
  EXPECT_EQ(controller.proxyListFilter.get().isp, "");
  // A pick past the offered list does nothing.
  ispFilterEntryPicked(controller, IspFilterField::country, 99);
  // Index 99 is past the offered countries, so the country field stays empty.
  EXPECT_EQ(search.countryController.get(), "");
}

TEST_F(IspPage, SearchRunsTheSelectedTabsActionWithItsToasts) {
  auto& controller = signedIn();
  auto& search = controller.homeSearchViewModel;
  struct Case {
    json lines;
    std::string toast;
  };
  const std::vector<Case> cases{
      {json::array({linePayload("203.0.113.7")}), "success: ProxyList search success"},
      {json::array(), "info: Proxy list is empty, please check if the search criteria you enter are correct"}};
  for (const auto& c : cases) {
    feedback_->events.clear();
    answer("/i/get_line_list", ok(c.lines));
    // The country is set before each search so the proxy filter stored afterwards holds US.
    search.countryController.set("US");
    const auto before = countRequests("/i/get_line_list");
    searchIspTab(controller);
    ASSERT_TRUE(waitForRequests("/i/get_line_list", before + 1));
    // Settling lets the answer be handled so its toast is recorded before the check.
    settle();
    EXPECT_TRUE(toastShown(c.toast)) << c.toast;
    EXPECT_EQ(controller.lineList.get().size(), c.lines.size());
  }
  // The proxy filter keeps the country of the last search.
  EXPECT_EQ(controller.proxyListFilter.get().country, "US");

  // Today tab: the stored list, narrowed locally; nothing is sent.
  TodayListModel us, de;
  // Both bind times are one minute before the test clock's current time.
  us.ip = "1.1.1.1", us.country = "US", us.bindTime = std::to_string(clock_->nowSeconds() - 60);
  de.ip = "2.2.2.2", de.country = "DE", de.bindTime = us.bindTime;
  prefs_->updateTodayList({us, de});
  controller.ispProxyTopNavigationClick(2);
  search.countryController.set("DE");
  const auto sentBefore = countRequests("/i/get_line_list");
  searchIspTab(controller);
  // Only the DE entry is left; the narrowing is done on the stored list.
  ASSERT_EQ(controller.todayList.get().size(), 1u);
  EXPECT_EQ(controller.todayList.get()[0].ip, "2.2.2.2");
  EXPECT_EQ(controller.todayListFilter.get().country, "DE");
  EXPECT_EQ(countRequests("/i/get_line_list"), sentBefore);

  // Favourite tab: the service's list, narrowed locally.
  answer("/api/fetch_collect_ips",
         ok(json::array({favoritePayload("3.3.3.3", "Online"), favoritePayload("4.4.4.4", "Offline")})));
  controller.ispProxyTopNavigationClick(3);
  searchIspTab(controller);
  ASSERT_TRUE(waitForRequests("/api/fetch_collect_ips", 1));
  // The favourite list fills from the service's answer with both entries.
  ASSERT_TRUE(runUntil([&] { return controller.favoriteList.get().size() == 2; }));
}

TEST_F(IspPage, RemarkIsSavedOnceAcceptedAndOnlyWhenNotEmpty) {
  auto& controller = signedIn();
  answer("/api/fetch_collect_ips",
         ok(json::array({favoritePayload("3.3.3.3", "Online"), favoritePayload("4.4.4.4", "Online")})));
  controller.getCollectListRequest();
  ASSERT_TRUE(runUntil([&] { return controller.favoriteList.get().size() == 2; }));
  // A copy of the second row, so later list changes do not alter the record being edited.
  const FavoriteListModel second = controller.favoriteList.get()[1];

  // An empty remark sends no request.
  saveFavoriteRemark(controller, second, "");
  settle();
  EXPECT_EQ(countRequests("/api/update_collect_ip"), 0u);

  answer("/api/update_collect_ip", failure(5, "refused"));
  saveFavoriteRemark(controller, second, "home");
  ASSERT_TRUE(waitForRequests("/api/update_collect_ip", 1));
  settle();
  // After a refused update the local row must not show the new remark.
  EXPECT_FALSE(controller.favoriteList.get()[1].remark.has_value() &&
               *controller.favoriteList.get()[1].remark == "home");

  answer("/api/update_collect_ip", ok(nullptr));
  saveFavoriteRemark(controller, second, "office");
  ASSERT_TRUE(waitForRequests("/api/update_collect_ip", 2));
  const auto sent = requestsTo("/api/update_collect_ip").back();
  EXPECT_EQ(field(sent, "ip"), "4.4.4.4");
  EXPECT_EQ(field(sent, "remark"), "office");
  // The row's own sn goes with its IP and the new remark.
  EXPECT_EQ(field(sent, "sn"), second.sn);
  ASSERT_TRUE(
      runUntil([&] { return controller.favoriteList.get()[1].remark == std::optional<std::string>("office"); }));
  // Only the edited row takes the remark.
  EXPECT_NE(controller.favoriteList.get()[0].remark, std::optional<std::string>("office"));
}

TEST_F(IspPage, MinutesFieldAndAutoRefreshBoxStoreTheSetting) {
  auto& controller = signedIn();
  auto& bottom = controller.ispProxyBottomViewModel;
  // Reads the stored setting anew on each call.
  const auto stored = [&] { return prefs_->getAutoRefreshModel(); };

  // A positive number of minutes typed in the field is stored at once.
  refreshTimeEdited(controller, "3");
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->refreshTime, std::optional<std::int64_t>(3));
  // Zero, empty and non-numeric minutes leave the stored three untouched.
  for (const char* ignored : {"0", "", "x"}) {
    refreshTimeEdited(controller, ignored);
    EXPECT_EQ(stored()->refreshTime, std::optional<std::int64_t>(3)) << ignored;
  }

  // Field cleared, box ticked: the last stored minutes; the timer runs.
  bottom.refreshTimeController.set("");
  autoRefreshToggled(controller, true);
  EXPECT_EQ(*stored(), (AutoRefreshModel{true, 3}));
  // Exactly one periodic timer with a three-minute period is running.
  EXPECT_EQ(clock_->activePeriodic(std::chrono::minutes(3)), 1);

  // Today tab: every tick queries the today list and says so.
  answer("/api/get_today_info", ok(json::array()));
  controller.ispProxyTopNavigationClick(2);
  // Advancing the test clock by one period fires the timer.
  clock_->advance(std::chrono::minutes(3));
  ASSERT_TRUE(waitForRequests("/api/get_today_info", 1));
  ASSERT_TRUE(runUntil([&] { return toastShown("success: refresh successful"); }));
  // Favourite tab: a tick does nothing.
  const auto todayQueries = countRequests("/api/get_today_info");
  controller.ispProxyTopNavigationClick(3);
  clock_->advance(std::chrono::minutes(3));
  settle();
  EXPECT_EQ(countRequests("/api/get_today_info"), todayQueries);
  // Nor does it reload favourites.
  EXPECT_EQ(countRequests("/api/fetch_collect_ips"), 0u);

  bottom.refreshTimeController.set("7");
  autoRefreshToggled(controller, false);
  // Unticking stores the field's current seven minutes with the box off and stops every periodic
  // timer.
  EXPECT_EQ(*stored(), (AutoRefreshModel{false, 7}));
  EXPECT_EQ(clock_->activePeriodic(), 0);
}

TEST_F(IspPage, ManualRefreshAndCountFollowTheTab) {
  auto& controller = signedIn();
  answer("/api/get_ip_balance", ok(json{{"ip_num", 9}}));
  answer("/i/get_line_list", ok(json::array({linePayload("1.1.1.1"), linePayload("1.1.1.2")})));
  answer("/api/fetch_collect_ips", ok(json::array({favoritePayload("3.3.3.3", "Online")})));
  answer("/api/get_today_info", ok(json::array()));

  struct Case {
    int tab;
    std::string path;
    std::size_t count;
  };
  // Tab 1 is the proxy list, 2 today and 3 favourites; each refresh queries that tab's own path
  // plus the balance, and the count is the number of entries that answer gave.
  const std::vector<Case> cases{
      {1, "/i/get_line_list", 2}, {3, "/api/fetch_collect_ips", 1}, {2, "/api/get_today_info", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    controller.ispProxyTopNavigationClick(c.tab);
    const auto before = countRequests(c.path);
    const auto balances = countRequests("/api/get_ip_balance");
    refreshIspTab(controller);
    ASSERT_TRUE(waitForRequests(c.path, before + 1));
    ASSERT_TRUE(waitForRequests("/api/get_ip_balance", balances + 1));
    settle();
    EXPECT_EQ(ispTabEntryCount(controller), std::optional<std::size_t>(c.count));
  }
  // An index with no tab, here 7, gives no count.
  controller.ispProxyTabIndex.set(7);
  EXPECT_EQ(ispTabEntryCount(controller), std::nullopt);
}

}  // namespace
}  // namespace orvex::testing
