// The three list queries and their side effects, the public-address check
// and the 24-hour pruning.
#include "controller_fixture.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex::testing {
namespace {

using std::chrono::milliseconds;

// Answers the startup requests with defaults, so each query test sees only its own traffic.
class Queries : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    answerStartupDefaults();
  }
  // Stores a login and also sets the in-memory flag. The queries send a request only while signed
  // in.
  HomePageController& signedIn() {
    storeLogin("alice", "secret");
    auto& controller = start();
    controller.isLogin.set(true);
    return controller;
  }
  // Gives each line its own address from the last two parts, i/250 and i%250. For example, i=251
  // gives 203.0.1.1.
  static json lines(int count) {
    json array = json::array();
    for (int i = 0; i < count; ++i) array.push_back(linePayload("203.0." + std::to_string(i / 250) + "." + std::to_string(i % 250)));
    return array;
  }
};

TEST_F(Queries, NothingIsQueriedWhileSignedOut) {
  auto& controller = start();
  // While signed out, none of the three queries sends a request. settle lets any queued work
  // finish before the count is taken.
  controller.getLineListRequest(controller.proxyListFilter.get(), true);
  controller.getTodayListRequest(0);
  controller.getCollectListRequest();
  settle();
  EXPECT_EQ(countRequests("/i/get_line_list") + countRequests("/api/get_today_info") +
                countRequests("/api/fetch_collect_ips"),
            0u);
}

TEST_F(Queries, ProxyListOfAHundredLinesKeepsLoadingOffAndNinetyNineSetsIt) {
  auto& controller = signedIn();
  // One controller runs both cases in turn. A page of 100 lines leaves lineListLoading false, and
  // 99 lines set it true.
  for (const auto& [count, loading] : {std::pair{100, false}, std::pair{99, true}}) {
    answer("/i/get_line_list", ok(lines(count)));
    // A column is lit before each query to show that a fresh list clears every sort flag.
    controller.proxyListSortViewModel.setDirection(2, true);
    std::size_t delivered = 0;
    controller.getLineListRequest(controller.proxyListFilter.get(), false, {},
                                  [&](const std::vector<LineModel>& got) { delivered = got.size(); });
    // The wait ends once the callback has received all the lines, and the stored list then has the
    // same size.
    ASSERT_TRUE(runUntil([&] { return delivered == static_cast<std::size_t>(count); }));
    EXPECT_EQ(controller.lineListLoading.get(), loading) << count;
    EXPECT_EQ(controller.lineList.get().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(controller.lineList.get().front().ping, std::optional<std::string>("30"));  // not the service's
    EXPECT_FALSE(controller.proxyListSortViewModel.anyDirection());
  }
}

TEST_F(Queries, ProxyQuerySendsTheFilterWithTheRangeDefaults) {
  auto& controller = signedIn();
  FilterModel filter;
  filter.country = "US";
  filter.isp = "AS7922";
  filter.startIp = "10.0.0.1";
  controller.getLineListRequest(filter);
  ASSERT_TRUE(waitForRequests("/i/get_line_list", 1));
  const auto sent = requestsTo("/i/get_line_list").front();
  EXPECT_EQ(field(sent, "country"), "US");
  EXPECT_EQ(field(sent, "isp"), "AS7922");
  EXPECT_EQ(field(sent, "startip"), "10.0.0.1");
  EXPECT_EQ(field(sent, "endip"), "255.255.255.255");
  EXPECT_EQ(field(sent, "num"), "100");
  EXPECT_EQ(crypto_.decryptPayload(field(sent, "user")), std::optional<std::string>("alice"));
}

TEST_F(Queries, TimedOutProxyQueryRepeatsWithTheProxyFilter) {
  auto& controller = signedIn();
  controller.proxyListFilter.update([](FilterModel& f) { f.country = "GB"; });
  // The first request times out and the second is answered with three lines.
  timeOutThenAnswer("/i/get_line_list", 1, ok(lines(3)));
  std::vector<int> failures;
  FilterModel other;
  other.country = "DE";
  // After a timeout, the failure callback gets code 1004 and the query repeats. The repeat uses
  // proxyListFilter (GB), not the filter passed in (DE).
  controller.getLineListRequest(other, false, [&](int code, const std::string&) { failures.push_back(code); });
  // The longer wait covers the timeout before the repeat.
  ASSERT_TRUE(runUntil([&] { return controller.lineList.get().size() == 3; }, std::chrono::seconds(15)));
  EXPECT_EQ(failures, std::vector<int>{1004});
  const auto sent = requestsTo("/i/get_line_list");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(field(sent[1], "country"), "GB");
}

TEST_F(Queries, TodayListIsShownNewestFirstStoredAndMarkedUsable) {
  auto& controller = signedIn();
  const std::int64_t now = clock_->nowSeconds();
  // Two binds are 5 hours old and one is 7 hours old, and one of the 5-hour rows is offline. The
  // shown list puts the newest bind first.
  answer("/api/get_today_info", ok(json::array({todayPayload("203.0.113.1", now - 7 * 3600),
                                                todayPayload("203.0.113.2", now - 5 * 3600, "Offline"),
                                                todayPayload("203.0.113.3", now - 5 * 3600)})));
  // A lit column shows that the new list clears the sort flags.
  controller.todayListSortViewModel.setDirection(1, false);
  bool done = false;
  // Type 0 fills the today list and its stored copy, and leaves the API history empty.
  controller.getTodayListRequest(0, false, [&](const auto&) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  const auto& shown = controller.todayList.get();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].ip, "203.0.113.3");
  EXPECT_EQ(shown[2].ip, "203.0.113.1");
  EXPECT_EQ(shown[0].usable, std::optional<bool>(true));   // online, 5 hours
  EXPECT_EQ(shown[1].usable, std::optional<bool>(false));  // offline
  EXPECT_EQ(shown[2].usable, std::optional<bool>(false));  // 7 hours
  EXPECT_FALSE(controller.todayListSortViewModel.anyDirection());
  ASSERT_TRUE(prefs_->getTodayList().has_value());
  EXPECT_EQ(prefs_->getTodayList()->front().ip, "203.0.113.3");
  EXPECT_TRUE(controller.apiHistoryList.get().empty());
}

TEST_F(Queries, ApiHistoryQueryFillsTheHistoryAndPrunesForTheCaller) {
  auto& controller = signedIn();
  const std::int64_t now = clock_->nowSeconds();
  // One bind is 90000 s old, which is past 86400 s, and the other is 60 s old.
  answer("/api/get_today_info", ok(json::array({todayPayload("203.0.113.1", now - 90000),
                                                todayPayload("203.0.113.2", now - 60)})));
  std::vector<TodayListModel> pruned;
  bool done = false;
  // Type 1 fills apiHistoryList and its stored copy with both rows, newest first. The callback
  // instead gets the list pruned to the last 24 hours, which keeps only the 60-second row.
  controller.getTodayListRequest(1, false, [&](const auto& list) {
    pruned = list;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(field(requestsTo("/api/get_today_info").front(), "type"), "1");
  ASSERT_EQ(controller.apiHistoryList.get().size(), 2u);  // the shown list keeps both
  EXPECT_EQ(controller.apiHistoryList.get()[0].ip, "203.0.113.2");
  EXPECT_EQ(prefs_->getApiHistoryList()->size(), 2u);
  ASSERT_EQ(pruned.size(), 1u);
  EXPECT_EQ(pruned[0].ip, "203.0.113.2");
  EXPECT_TRUE(controller.todayList.get().empty());
}

TEST_F(Queries, StaleBindingsAreFreedAndOutOfRangeFreeRowsDropped) {
  // Uses a fixed time instead of the fixture clock for the bind times below.
  const std::int64_t now = 1'700'000'000;
  std::vector<PortForwardModel> rows;
  // Four free rows are set up. 29000 is below the others and is gone from the list after the
  // query.
  for (const char* port : {"30000", "30001", "30002", "29000"}) rows.push_back(PortForwardModel{0, port});
  rows[1].type = 2;
  rows[1].bindIP = "203.0.113.9";  // its line is gone from the today list
  rows[2].type = 2;
  rows[2].bindIP = "203.0.113.3";  // still bound 5 hours ago
  // The rows are saved before start so the controller loads them.
  prefs_->savePortForwardList(rows);
  // The engine answers the session delete with code 0, so the freed row can be cleared.
  engineAnswers("/api/del_port_session", {{"code", 0}});
  auto& controller = signedIn();
  answer("/api/get_today_info", ok(json::array({todayPayload("203.0.113.3", now - 5 * 3600),
                                                todayPayload("203.0.113.9", now - 7 * 3600)})));
  controller.getTodayListRequest(0);
  // The first delete names port 30001, the row bound to 203.0.113.9.
  ASSERT_TRUE(waitForRequests("/api/del_port_session", 1));
  EXPECT_EQ(field(requestsTo("/api/del_port_session").front(), "port"), "30001");
  // Waits until row 30001 no longer counts as used.
  ASSERT_TRUE(runUntil([&] {
    for (const auto& row : controller.portForwardList.get()) {
      if (row.port == "30001") return !row.isUsed();
    }
    return false;
  }));
  std::vector<std::string> ports;
  for (const auto& row : controller.portForwardList.get()) ports.push_back(row.port);
  // The order of the remaining rows is kept, and 30002 stays bound to 203.0.113.3.
  EXPECT_EQ(ports, (std::vector<std::string>{"30000", "30001", "30002"}));
  EXPECT_TRUE(controller.portForwardList.get()[2].isUsed());
}

TEST_F(Queries, FavouritesGetPingsAndAFreshSort) {
  auto& controller = signedIn();
  answer("/api/fetch_collect_ips", ok(json::array({favoritePayload("198.51.100.1", "Online")})));
  controller.favoriteListSortViewModel.setDirection(3, true);
  // Like the proxy list, favourites get a ping of 30 and the sort flags are cleared.
  controller.getCollectListRequest();
  ASSERT_TRUE(runUntil([&] { return controller.favoriteList.get().size() == 1; }));
  EXPECT_EQ(controller.favoriteList.get().front().ping, std::optional<std::string>("30"));
  EXPECT_FALSE(controller.favoriteListSortViewModel.anyDirection());
}

TEST_F(Queries, AddressCheckFailureAndSuccess) {
  auto& controller = start();
  // An answer with code -1 sets ipCheckFailed and shows "----" as the local address.
  answer("/api/check_ip", {{"code", -1}, {"msg", ""}, {"ret_data", nullptr}});
  controller.checkIp();
  ASSERT_TRUE(runUntil([&] { return controller.ipCheckFailed.get(); }));
  EXPECT_EQ(controller.localIp.get(), "----");
  answer("/api/check_ip", ok({{"ip", "198.51.100.7"}}));
  // With true, a success also shows a toast. The failed flag clears and the address from ret_data
  // is shown.
  controller.checkIp(true);
  ASSERT_TRUE(runUntil([&] { return !controller.ipCheckFailed.get(); }));
  EXPECT_EQ(controller.localIp.get(), "198.51.100.7");
  EXPECT_NE(std::find(feedback_->events.begin(), feedback_->events.end(),
                      "success: The local IP address is refreshed successfully"),
            feedback_->events.end());
}

TEST_F(Queries, RemoveMoreThan24KeepsExactlyOneDay) {
  // The controller is built without start.
  auto& controller = makeController();
  const std::int64_t now = clock_->nowSeconds();
  std::vector<TodayListModel> list;
  // Binds are 86401 s, 86400 s and 0 s old, plus one value that is not a number. Only rows at most
  // 86400 s old survive, the unparsable row is removed, and the survivors keep their order.
  for (const auto& bind : {std::to_string(now - 86401), std::to_string(now - 86400), std::to_string(now),
                           std::string("not a time")}) {
    TodayListModel entry;
    entry.bindTime = bind;
    list.push_back(entry);
  }
  controller.removeMoreThan24(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].bindTime, std::to_string(now - 86400));
  EXPECT_EQ(list[1].bindTime, std::to_string(now));
}

}  // namespace
}  // namespace orvex::testing
