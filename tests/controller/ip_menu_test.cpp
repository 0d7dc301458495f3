// The IP menu: which entries each row offers, the port entries, and the
// actions behind them, including the balance gate for proxy-list lines.
#include "controller_fixture.hpp"

namespace orvex::testing {
namespace {

// A press at (120, 80) with the one flag combination that opens the menu; the combinations in
// OnlyAPureRightClickOpensTheMenu are refused.
PointerPress rightClick() { return PointerPress{false, true, false, 120, 80}; }

// Each row helper fills exactly one of the three slots: favourite first, proxy line second, today
// entry third.
SetPortRecords lineRow() { return {std::nullopt, LineModel::fromJson(linePayload("203.0.113.10")), std::nullopt}; }
SetPortRecords todayRow() {
  return {std::nullopt, std::nullopt, TodayListModel::fromJson(todayPayload("203.0.113.11", 1'700'000'000))};
}
SetPortRecords favoriteRow(const std::string& status) {
  return {FavoriteListModel::fromJson(favoritePayload("203.0.113.12", status)), std::nullopt, std::nullopt};
}

std::vector<std::string> labels(const IpMenu& menu) {
  std::vector<std::string> out;
  for (const auto& entry : menu.entries) out.push_back(entry.labelKey);
  return out;
}

class IpMenuTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    answerStartupDefaults();
  }
};

TEST_F(IpMenuTest, EntriesFollowTheRowKind) {
  auto& controller = start();
  // Forwarding is offered for proxy lines, today entries and online favourites but not offline
  // ones; only today entries can be added to favourites.
  const std::pair<SetPortRecords, std::vector<std::string>> cases[] = {
      {todayRow(), {"Forward Port To Proxy", "Add To Favorites List"}},
      {favoriteRow("Online"), {"Forward Port To Proxy", "Unfavorite"}},
      {favoriteRow("Offline"), {"Unfavorite"}},
      {lineRow(), {"Forward Port To Proxy"}},
  };
  for (const auto& [row, expected] : cases) {
    // Both are opened first to check that showing the IP menu closes the country search and the
    // user menu.
    controller.homeSearchViewModel.showCountrySearch.set(true);
    controller.showUserMenu.set(true);
    auto menu = controller.showIpMenu(rightClick(), row);
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(labels(*menu), expected);
    // The menu is placed at the press position.
    EXPECT_EQ(menu->x, 120);
    EXPECT_FALSE(controller.homeSearchViewModel.showCountrySearch.get());
    EXPECT_FALSE(controller.showUserMenu.get());
  }
}

TEST_F(IpMenuTest, OnlyAPureRightClickOpensTheMenu) {
  auto& controller = start();
  for (const PointerPress& press : {PointerPress{true, false, false}, PointerPress{true, true, false},
                                    PointerPress{false, true, true}, PointerPress{false, false, true}}) {
    controller.showUserMenu.set(true);
    EXPECT_FALSE(controller.showIpMenu(press, favoriteRow("Offline")).has_value());
    EXPECT_TRUE(controller.showUserMenu.get());  // nothing closed either
  }
}

TEST_F(IpMenuTest, PortEntriesListTheWholeTableAndMarkUsedPorts) {
  auto& controller = start();
  // A bind IP on row 3 is what marks port 30003 as used.
  controller.portForwardList.update([](std::vector<PortForwardModel>& rows) { rows[3].bindIP = "203.0.113.1"; });
  auto menu = controller.showIpMenu(rightClick(), lineRow());
  ASSERT_TRUE(menu.has_value());
  // All 50 ports, 30000 to 30049, are listed whatever the row, each labelled with its number and
  // (free) or (used).
  ASSERT_EQ(menu->ports.size(), 50u);
  EXPECT_EQ(menu->ports[0].label, "30000(free)");
  EXPECT_EQ(menu->ports[3].label, "30003(used)");
  EXPECT_TRUE(menu->ports[3].used);
  EXPECT_EQ(menu->ports[49].port, "30049");
}

TEST_F(IpMenuTest, ProxyLineIsNotBoundWithABalanceOfZero) {
  storeLogin("alice", "secret");
  // A balance of zero: the proxy line must not be bound, and an info toast says so.
  answer("/api/get_ip_balance", ok({{"ip_num", 0}}));
  engineAnswers("/api/set_port_session", {{"code", 0}, {"msg", "ok"}});
  auto& controller = start();
  controller.ipMenuChoosePort(lineRow(), "30001");
  ASSERT_TRUE(runUntil([&] {
    return std::find(feedback_->events.begin(), feedback_->events.end(),
                     "info: Your IP number has been used up, please renew.") != feedback_->events.end();
  }));
  // Pending work is let finish so the zero count below is final.
  settle();
  EXPECT_EQ(countRequests("/api/set_port_session"), 0u);

  // A today-list entry is bound without asking for the balance.
  const auto balanceQueries = countRequests("/api/get_ip_balance");
  controller.ipMenuChoosePort(todayRow(), "30002");
  ASSERT_TRUE(waitForRequests("/api/set_port_session", 1));
  EXPECT_EQ(field(requestsTo("/api/set_port_session").front(), "port"), "30002");
  // The balance count is unchanged, so no balance query was made for the today entry.
  EXPECT_EQ(countRequests("/api/get_ip_balance"), balanceQueries);
}

TEST_F(IpMenuTest, ProxyLineWithBalanceIsBoundAndRecorded) {
  storeLogin("alice", "secret");
  answer("/api/get_ip_balance", ok({{"ip_num", 4}}));
  engineAnswers("/api/set_port_session", {{"code", 0}, {"msg", "ok"}});
  auto& controller = start();
  controller.isLogin.set(true);
  controller.ipMenuChoosePort(lineRow(), "30005");
  ASSERT_TRUE(waitForRequests("/api/set_port_session", 1));
  ASSERT_TRUE(runUntil([&] {
    const auto& rows = controller.portForwardList.get();
    // The size check guards the index; index 5 holds port 30005, as the table starts at 30000.
    return rows.size() > 5 && rows[5].isUsed();
  }));
  EXPECT_EQ(controller.portForwardList.get()[5].bindIP, std::optional<std::string>("203.0.113.10"));
  ASSERT_FALSE(controller.todayList.get().empty());
  // The bound line is put at the front of the today list and marked Online.
  EXPECT_EQ(controller.todayList.get().front().ip, "203.0.113.10");
  EXPECT_EQ(controller.todayList.get().front().status, std::optional<std::string>("Online"));
}

TEST_F(IpMenuTest, FavouriteActionsSendTheLineAndReload) {
  storeLogin("alice", "secret");
  answer("/api/add_collect_ip", ok(nullptr));
  answer("/api/del_collect_ip", ok(nullptr));
  auto& controller = start();
  controller.isLogin.set(true);
  controller.ipMenuAddToFavorites(todayRow());
  // The first favourites fetch is the reload that follows the add.
  ASSERT_TRUE(waitForRequests("/api/fetch_collect_ips", 1));
  const auto added = requestsTo("/api/add_collect_ip").front();
  EXPECT_EQ(field(added, "ip"), "203.0.113.11");
  // The line's sn goes out with its IP; the payload helper builds it from the IP.
  EXPECT_EQ(field(added, "sn"), "sn-203.0.113.11");
  controller.ipMenuUnfavorite(favoriteRow("Offline"));
  ASSERT_TRUE(waitForRequests("/api/fetch_collect_ips", 2));
  // Unfavouriting sends the favourite row's IP and triggers a second reload.
  EXPECT_EQ(field(requestsTo("/api/del_collect_ip").front(), "ip"), "203.0.113.12");
  for (const char* toast : {"success: IP collection succeeded", "success: Unfavorite succeeded"}) {
    EXPECT_NE(std::find(feedback_->events.begin(), feedback_->events.end(), toast), feedback_->events.end());
  }
}

}  // namespace
}  // namespace orvex::testing
