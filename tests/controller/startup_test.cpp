// Start-up, the network sequence, the periodic refreshes and the time-out
// repeats, against scripted loopback servers and a scripted network.
#include "controller_fixture.hpp"
#include "orvex/bridge/api_history_list_event.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Adds nothing to ControllerTest; it only groups the start-up and network tests.
class Startup : public ControllerTest {};

// Until the first network report nothing is requested, the stored login stays out of the fields
// and no periodic timer runs. A report of no connectivity changes nothing, while the later full
// report sends the login.
TEST_F(Startup, WithoutNetworkNothingIsSentOrRestored) {
  answerStartupDefaults();
  storeLogin("alice", "secret");
  auto& controller = start();
  settle(milliseconds(300));
  for (const char* path : {"/api/config", "/api/check_ip", "/api/advert", "/api/check_update", "/api/login"}) {
    EXPECT_EQ(countRequests(path), 0u) << path;
  }
  EXPECT_EQ(controller.emailController.get(), "");
  EXPECT_FALSE(controller.isLogin.get());
  EXPECT_EQ(clock_->activePeriodic(), 0);
  // The one subscription to the network monitor is made at start.
  EXPECT_EQ(network_->subscriptions, 1);

  network_->report(Connectivity::none);
  settle();
  EXPECT_EQ(countRequests("/api/config"), 0u);

  answer("/api/login", ok(loginPayload("alice", crypto_.encryptPayload("secret"))));
  network_->report(Connectivity::full);
  ASSERT_TRUE(waitForRequests("/api/login", 1));
  EXPECT_EQ(controller.emailController.get(), "alice");
}

// Start sets the default tab, ports and a 50-port table before any network. The first full report
// fetches configuration, checks for updates, reads the public address and asks once for a login,
// since none is stored.
TEST_F(Startup, NetworkWithoutStoredLoginAsksForOne) {
  answerStartupDefaults();
  auto& controller = start();
  EXPECT_EQ(controller.ispProxyTabIndex.get(), 1);
  EXPECT_EQ(controller.apiProxyFilter.get().port, "40000");
  EXPECT_EQ(controller.homeSearchViewModel.apiPortController.get(), "10234");
  EXPECT_EQ(controller.portForwardList.get().size(), 50u);  // a fresh table of the default range
  network_->report(Connectivity::full);
  ASSERT_TRUE(waitForRequests("/api/config", 1));
  ASSERT_TRUE(waitForRequests("/api/check_update", 1));
  ASSERT_TRUE(runUntil([&] { return controller.localIp.get() == "198.51.100.7"; }));
  EXPECT_EQ(loginPagesShown_, 1);
  EXPECT_FALSE(prefs_->getIsLogin());
  // getIsLogin being false can't tell a stored false from a missing key; the raw store shows the
  // key was written.
  EXPECT_TRUE(store_->getBool(pref_keys::kIsLogin).has_value());
  EXPECT_EQ(controller.versionText.get(), "1.2.2");
  EXPECT_EQ(controller.buildNumber.get(), "122");
  EXPECT_EQ(controller.deviceIp.get(), "127.0.0.1");
  // The static device address comes from the findDeviceIp stub.
  EXPECT_EQ(HomePageController::macroLocalIP, std::optional<std::string>("127.0.0.1"));
  EXPECT_EQ(countRequests("/api/login"), 0u);
  // A later network report repeats the requests but asks for no login again.
  network_->report(Connectivity::full);
  ASSERT_TRUE(waitForRequests("/api/config", 2));
  settle();
  EXPECT_EQ(loginPagesShown_, 1);
}

// The stored username and password are sent as form fields and shown in the fields, and the
// account's list requests follow without a login page.
TEST_F(Startup, StoredLoginIsRestoredAndSentWithoutUserAction) {
  answerStartupDefaults();
  answer("/api/login", ok(loginPayload("alice", crypto_.encryptPayload("secret"))));
  storeLogin("alice", "secret");
  auto& controller = start();
  network_->report(Connectivity::full);
  ASSERT_TRUE(waitForRequests("/api/login", 1));
  const auto sent = requestsTo("/api/login").front();
  EXPECT_EQ(field(sent, "username"), "alice");
  EXPECT_EQ(field(sent, "password"), "secret");
  EXPECT_EQ(controller.emailController.get(), "alice");
  EXPECT_EQ(controller.passwordController.get(), "secret");
  // The account's data follows the sign-in.
  for (const char* path : {"/i/get_area_list", "/i/get_asn_list", "/i/get_line_list", "/api/get_today_info",
                           "/api/fetch_collect_ips"}) {
    EXPECT_TRUE(waitForRequests(path, 1)) << path;
  }
  EXPECT_TRUE(controller.isLogin.get());
  EXPECT_EQ(loginPagesShown_, 0);
}

// Configuration sets the today refresh to 60 s and the country refresh to 600 s, one periodic
// timer each. A report of no network stops both. The local report also counts as network and
// requests configuration, hence three requests. Over 600 s the 60 s timer fires 600 / 60 = 10
// times while the area list is fetched once.
TEST_F(Startup, RefreshTimersRunOnceEachAfterTheNetworkReturns) {
  answerStartupDefaults();
  answer("/api/config", ok({{"flush_country", 600}, {"flush_today", 60}}));
  answer("/api/login", ok(loginPayload("alice", crypto_.encryptPayload("secret"))));
  storeLogin("alice", "secret");
  auto& controller = start();
  network_->report(Connectivity::full);
  ASSERT_TRUE(runUntil([&] { return clock_->activePeriodic(seconds(60)) == 1; }));
  EXPECT_EQ(clock_->activePeriodic(seconds(600)), 1);
  EXPECT_TRUE(controller.timer.connected());

  network_->report(Connectivity::none);
  EXPECT_EQ(clock_->activePeriodic(), 0);
  EXPECT_FALSE(controller.timer.connected());

  // Two reports of a network in a row (as a routing change may give) still
  // leave one refresh of each kind.
  network_->report(Connectivity::local);
  network_->report(Connectivity::full);
  ASSERT_TRUE(waitForRequests("/api/config", 3));
  ASSERT_TRUE(runUntil([&] { return clock_->activePeriodic(seconds(60)) == 1; }));
  settle(milliseconds(300));
  EXPECT_EQ(clock_->activePeriodic(seconds(60)), 1);
  EXPECT_EQ(clock_->activePeriodic(seconds(600)), 1);

  const auto todayBefore = countRequests("/api/get_today_info");
  const auto areaBefore = countRequests("/i/get_area_list");
  const auto linesBefore = countRequests("/i/get_line_list");
  clock_->advance(seconds(60));
  ASSERT_TRUE(waitForRequests("/api/get_today_info", todayBefore + 1));
  clock_->advance(seconds(540));
  ASSERT_TRUE(waitForRequests("/i/get_area_list", areaBefore + 1));
  ASSERT_TRUE(waitForRequests("/i/get_line_list", linesBefore + 1));
  settle();
  EXPECT_EQ(countRequests("/api/get_today_info"), todayBefore + 10);
  EXPECT_EQ(countRequests("/i/get_area_list"), areaBefore + 1);
}

// Refresh timers are started only by a configuration answer received while signed in, so signing
// in afterwards starts none until the next network report brings both.
TEST_F(Startup, ConfigurationWhileSignedOutStartsNoRefreshUntilTheNextOne) {
  answerStartupDefaults();
  answer("/api/config", ok({{"flush_country", 600}, {"flush_today", 60}}));
  answer("/api/login", ok(loginPayload("bob", crypto_.encryptPayload("pw"))));
  auto& controller = start();
  network_->report(Connectivity::full);
  ASSERT_TRUE(waitForRequests("/api/config", 1));
  settle();
  EXPECT_EQ(clock_->activePeriodic(), 0);

  controller.emailController.set("bob");
  controller.passwordController.set("pw");
  controller.login();
  ASSERT_TRUE(runUntil([&] { return controller.isLogin.get(); }));
  settle();
  EXPECT_EQ(clock_->activePeriodic(), 0);

  network_->report(Connectivity::full);
  ASSERT_TRUE(runUntil([&] { return clock_->activePeriodic() == 2; }));
}

// Each path times out once and is repeated at once, so each is sent exactly twice; the 15 s limits
// leave room for the held first answers.
TEST_F(Startup, TimedOutRequestsRepeatAtOnce) {
  answerStartupDefaults();
  timeOutThenAnswer("/api/config", 1, ok({{"email", "help@example.test"}}));
  timeOutThenAnswer("/api/check_update", 1, ok({{"desc", "<p>new</p>"}, {"down_url", "https://example.test/dl"}}));
  timeOutThenAnswer("/api/advert", 1, ok({{"img", "https://example.test/p.png"}}));
  timeOutThenAnswer("/api/check_ip", 1, ok({{"ip", "192.0.2.55"}}));
  auto& controller = start();
  network_->report(Connectivity::full);
  ASSERT_TRUE(runUntil([&] { return controller.showActivePopup.get() && controller.showUpdateView.get(); },
                       seconds(15)));
  ASSERT_TRUE(runUntil([&] { return controller.configModel.get().email.has_value(); }, seconds(15)));
  ASSERT_TRUE(runUntil([&] { return controller.localIp.get() == "192.0.2.55"; }, seconds(15)));
  for (const char* path : {"/api/config", "/api/check_update", "/api/advert", "/api/check_ip"}) {
    EXPECT_EQ(countRequests(path), 2u) << path;
  }
  EXPECT_EQ(controller.updateModel.get().downUrl, std::optional<std::string>("https://example.test/dl"));
  EXPECT_EQ(controller.popupModel.get().img, std::optional<std::string>("https://example.test/p.png"));
}

// The default answers hide both views even though they were shown before the report.
TEST_F(Startup, EmptyUpdateAndPromotionAnswersHideTheirViews) {
  answerStartupDefaults();
  auto& controller = start();
  controller.showUpdateView.set(true);
  controller.showActivePopup.set(true);
  network_->report(Connectivity::full);
  ASSERT_TRUE(runUntil([&] { return !controller.showUpdateView.get() && !controller.showActivePopup.get(); }));
}

// An entry bound 25 hours ago is dropped from the shown list while one bound 23 hours ago stays.
TEST_F(Startup, StoredTodayListShowsOnlyTheLastDay) {
  const std::int64_t now = clock_->nowSeconds();
  auto old = TodayListModel::fromJson(todayPayload("203.0.113.1", now - 25 * 3600));
  auto recent = TodayListModel::fromJson(todayPayload("203.0.113.2", now - 23 * 3600));
  ASSERT_TRUE(old && recent);
  prefs_->updateTodayList({*old, *recent});
  auto& controller = start();
  ASSERT_EQ(controller.todayList.get().size(), 1u);
  EXPECT_EQ(controller.todayList.get().front().ip, "203.0.113.2");
  EXPECT_EQ(prefs_->getTodayList()->size(), 2u);  // the store is not rewritten
}

// A stored auto-refresh of 2 starts a 2-minute periodic timer at start, before any network report.
TEST_F(Startup, AutoRefreshSettingIsRestored) {
  prefs_->saveAutoRefreshModel(AutoRefreshModel{true, 2});
  auto& controller = start();
  EXPECT_EQ(controller.ispProxyBottomViewModel.refreshTimeController.get(), "2");
  EXPECT_EQ(clock_->activePeriodic(minutes(2)), 1);
}

// An unreadable stored model falls back to off with 5, and no timer starts.
TEST_F(Startup, UnreadableAutoRefreshSettingCountsAsAbsent) {
  store_->setText(pref_keys::kAutoRefreshModel, "{not json");
  auto& controller = start();
  EXPECT_FALSE(controller.autoRefreshModel.get().isAutoRefresh);
  EXPECT_EQ(controller.autoRefreshModel.get().refreshTime, std::optional<std::int64_t>(5));
  EXPECT_EQ(controller.ispProxyBottomViewModel.refreshTimeController.get(), "5");
  EXPECT_EQ(clock_->activePeriodic(), 0);
}

// The event reloads the history from the preferences and schedules one one-shot; the balance is
// fetched at 3000 ms, not at 2999 ms.
TEST_F(Startup, ApiHistoryEventReloadsTheHistoryAndTheBalanceThreeSecondsLater) {
  answerStartupDefaults();
  storeLogin("alice", "secret");
  auto& controller = start();
  auto entry = TodayListModel::fromJson(todayPayload("203.0.113.5", clock_->nowSeconds()));
  ASSERT_TRUE(entry);
  prefs_->addApiHistoryList({*entry});
  bus_->fire(ApiHistoryListEvent{});
  ASSERT_TRUE(runUntil([&] { return controller.apiHistoryList.get().size() == 1; }));
  EXPECT_EQ(controller.apiHistoryList.get().front().ip, "203.0.113.5");
  EXPECT_EQ(clock_->activeOneShots(), 1);
  clock_->advance(milliseconds(2999));
  settle();
  EXPECT_EQ(countRequests("/api/get_ip_balance"), 0u);
  clock_->advance(milliseconds(1));
  ASSERT_TRUE(runUntil([&] { return controller.ipBalance.get() == 7; }));
  EXPECT_EQ(countRequests("/api/get_ip_balance"), 1u);
}

// Signing in before any network report starts the UDP listener and sets the static device address.
// The first report still requests configuration and restores the stored session, giving a second
// login request with no login page.
TEST_F(Startup, SignInBeforeTheFirstNetworkReportStillStartsTheReportListener) {
  answerStartupDefaults();
  answer("/api/login", ok(loginPayload("carol", crypto_.encryptPayload("pw"))));
  auto& controller = start();
  controller.emailController.set("carol");
  controller.passwordController.set("pw");
  controller.login();
  ASSERT_TRUE(runUntil([&] { return udp_->isListening(); }));
  EXPECT_EQ(HomePageController::macroLocalIP, std::optional<std::string>("127.0.0.1"));
  // The first network report afterwards still runs its one-time part.
  network_->report(Connectivity::full);
  ASSERT_TRUE(waitForRequests("/api/config", 1));
  settle();
  EXPECT_EQ(loginPagesShown_, 0);  // a session record is stored now: it is restored, not asked for
  ASSERT_TRUE(waitForRequests("/api/login", 2));
}

}  // namespace
}  // namespace orvex::testing
