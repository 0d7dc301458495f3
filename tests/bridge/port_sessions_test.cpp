// Binding and freeing ports against a scripted engine control API on
// loopback: the requests sent, and the table, list, balance and feedback
// effects in their order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "bridge_test_support.hpp"
#include "orvex/bridge/port_sessions.hpp"
#include "orvex/common/crypto_utils.hpp"
#include "orvex/records/login_model.hpp"

namespace orvex {
namespace {

using ::testing::ElementsAre;
using testing::FakeHost;
using testing::runUntil;
using testing::sampleFavorite;
using testing::sampleLine;
using testing::sampleToday;
using testing::ScriptedEngine;
using testing::TestPrefs;

// Fixed clock for PortSessions; today entries are dated relative to it, and a new binding's
// bindTime must equal it.
constexpr std::int64_t kNow = 1'800'000'000;

// Turns the form into a map; a repeated field keeps its last value.
std::map<std::string, std::string> formOf(const testing::RecordedRequest& request) {
  std::map<std::string, std::string> fields;
  for (const auto& [name, value] : request.form()) fields[name] = value;
  return fields;
}

// The user is signed in with begin port 30000 and 3 ports; host.rows starts as the session table's
// list, which the tests index as 30000, 30001, 30002.
class PortSessionsTest : public ::testing::Test {
 protected:
  PortSessionsTest() {
    LoginModel login;
    login.info = LoginInfoModel{};
    login.info->username = "ann";
    login.info->email = "ann@example.org";
    t.prefs.saveLoginModel(login);
    t.prefs.saveText(pref_keys::kBeginPort, "30000");
    t.prefs.saveText(pref_keys::kPortNum, "3");
    host.rows = sessions.table().getPortForwardList();
  }

  // Runs setPortSession and waits for its completion.
  std::optional<bool> bind(const std::string& port, SetPortType source, const SetPortRecords& records,
                           bool isLoading) {
    // If the completion callback never comes, the EXPECT fails and nullopt is returned.
    std::optional<bool> result;
    sessions.setPortSession(port, source, records, isLoading, [&](bool bound) { result = bound; });
    EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
    return result;
  }

  TestPrefs t;
  ScriptedEngine engine;
  FakeHost host;
  // Requests go to the scripted engine's port, the clock is kNow and the device address is
  // loopback.
  PortSessions sessions{host, t.prefs, testing::testHttp(),
                        PortSessionOptions{static_cast<std::int64_t>(engine.port()), [] { return kNow; },
                                           [] { return std::optional<std::string>("127.0.0.1"); }}};
};

// From a line the user session is the encrypted username, area joins country, city and state with
// spaces removed ("San  Jose" gives "SanJose"), the server stays plain, session_id is the MD5 of
// the machine id, and region is 7.
TEST_F(PortSessionsTest, RequestFieldsForALineRecord) {
  auto line = sampleLine("9.9.9.9", "San  Jose");
  line.state = "Cali fornia";
  bind("30001", SetPortType::other, {std::nullopt, line, std::nullopt}, false);
  auto request = engine.server.lastRequestTo("/api/set_port_session");
  ASSERT_TRUE(request);
  auto form = formOf(*request);
  const auto& crypto = CryptoUtils::fromSettings();
  EXPECT_EQ(crypto.decryptPayload(form["user_session"]), "ann");
  EXPECT_EQ(form["area"], "US-SanJose-California");
  EXPECT_EQ(form["sn"], "sn-9.9.9.9");
  EXPECT_EQ(form["server"], "127.0.0.1:47810") << "a line's server goes unscrambled";
  EXPECT_EQ(form["client_ip"], "9.9.9.9");
  EXPECT_EQ(form["port"], "30001");
  EXPECT_EQ(form["session_id"], CryptoUtils::md5String("machine-1"));
  EXPECT_EQ(form["region"], "7");
}

// Today and favourite records send their server encrypted, so the form value differs from the
// plain one yet decrypts to it; region is 0 for both.
TEST_F(PortSessionsTest, TodayAndFavouriteServersAreScrambledAndRegionDefaultsToZero) {
  const auto& crypto = CryptoUtils::fromSettings();
  struct Case {
    SetPortRecords records;
    std::string server;
  } cases[] = {
      {{std::nullopt, std::nullopt, sampleToday("3.3.3.3", kNow)}, "127.0.0.1:47811"},
      {{sampleFavorite("4.4.4.4"), std::nullopt, std::nullopt}, "127.0.0.1:47812"},
  };
  for (const auto& c : cases) {
    bind("30002", SetPortType::other, c.records, false);
    auto form = formOf(*engine.server.lastRequestTo("/api/set_port_session"));
    EXPECT_NE(form["server"], c.server);
    EXPECT_EQ(crypto.decryptPayload(form["server"]), c.server);
    EXPECT_EQ(form["region"], "0");
  }
}

// A proxy-list bind with loading must give these events in this order, drop the balance from 10 to
// 9, add an Online today entry stamped kNow, and give row 1 the IP, type 1 and the line's city,
// with the stored table matching the host's.
TEST_F(PortSessionsTest, ProxyListBindingOrderAndEffects) {
  auto result = bind("30001", SetPortType::fromProxyList, {std::nullopt, sampleLine("9.9.9.9"), std::nullopt}, true);
  EXPECT_EQ(result, true);
  EXPECT_THAT(host.events(), ElementsAre("loading", "dismiss", "success: Extract Ip Success", "reloadProxy",
                                         "today:9.9.9.9", "balance", "table"));
  EXPECT_EQ(host.balance, 9);
  ASSERT_EQ(host.todayList.size(), 1u);
  EXPECT_EQ(host.todayList[0].status, "Online");
  EXPECT_EQ(host.todayList[0].usable, true);
  EXPECT_EQ(host.todayList[0].bindTime, std::to_string(kNow));
  EXPECT_EQ(host.todayList[0].server, "127.0.0.1:47810");
  EXPECT_EQ(host.todayList[0].postal, "10001");
  auto stored = t.prefs.getTodayList();
  ASSERT_TRUE(stored && !stored->empty());
  EXPECT_EQ((*stored)[0].ip, "9.9.9.9");
  ASSERT_EQ(host.rows.size(), 3u);
  EXPECT_EQ(host.rows[1].bindIP, "9.9.9.9");
  EXPECT_EQ(host.rows[1].type, 1);
  EXPECT_EQ(host.rows[1].city, "Los Angeles");
  EXPECT_EQ(testing::asStored(t.prefs.getPortForwardList()), testing::asStored(host.rows));
}

// Today and favourite bindings reload the today list instead, keep the balance at 10 and add no
// today entry; the types are 2 and 3. Both cases bind 30000, so row 0 ends with the favourite's IP
// and model.
TEST_F(PortSessionsTest, TodayAndFavouriteBindingsRecordTheirTypeWithoutBalanceChange) {
  struct Case {
    SetPortType source;
    SetPortRecords records;
    std::int64_t type;
  } cases[] = {
      {SetPortType::fromTodayList, {std::nullopt, std::nullopt, sampleToday("3.3.3.3", kNow)}, 2},
      {SetPortType::fromFavoriteList, {sampleFavorite("4.4.4.4"), std::nullopt, std::nullopt}, 3},
  };
  for (const auto& c : cases) {
    host.clearEvents();
    EXPECT_EQ(bind("30000", c.source, c.records, true), true);
    EXPECT_THAT(host.events(), ElementsAre("loading", "dismiss", "success: Extract Ip Success", "reloadToday", "table"));
    EXPECT_EQ(host.rows[0].type, c.type);
    EXPECT_EQ(host.balance, 10);
    EXPECT_TRUE(host.todayList.empty());
  }
  EXPECT_EQ(host.rows[0].bindIP, "4.4.4.4");
  EXPECT_EQ(host.rows[0].favoriteListModel, sampleFavorite("4.4.4.4"));
}

// Source other only sends the request: no events and no change to the table, balance or today
// list.
TEST_F(PortSessionsTest, SourceOtherChangesNothing) {
  const auto before = host.rows;
  EXPECT_EQ(bind("30000", SetPortType::other, {std::nullopt, sampleLine("9.9.9.9"), std::nullopt}, false), true);
  EXPECT_TRUE(host.events().empty());
  EXPECT_EQ(host.rows, before);
  EXPECT_EQ(host.balance, 10);
  EXPECT_FALSE(t.prefs.getTodayList().has_value());
}

// A code-10 refusal shows the engine's msg as info only when loading is on and shows nothing
// without it; the balance stays 10 either way.
TEST_F(PortSessionsTest, RefusalShowsTheEngineMessageOnlyWithLoading) {
  engine.answerSetPort({{"code", 10}, {"msg", "Your IP number has been used up, please renew."}});
  const SetPortRecords records{std::nullopt, sampleLine("9.9.9.9"), std::nullopt};
  EXPECT_EQ(bind("30000", SetPortType::fromProxyList, records, true), false);
  EXPECT_THAT(host.events(), ElementsAre("loading", "dismiss", "info: Your IP number has been used up, please renew."));
  host.clearEvents();
  EXPECT_EQ(bind("30000", SetPortType::fromProxyList, records, false), false);
  EXPECT_TRUE(host.events().empty());
  EXPECT_EQ(host.balance, 10);
}

// Plain text, an empty body and an encrypted non-object all count as failure, with only loading
// then dismiss shown.
TEST_F(PortSessionsTest, UnreadableAnswersOnlyDismiss) {
  for (const std::string& body :
       std::vector<std::string>{"plain text", "", CryptoUtils::fromSettings().encryptPayload("[1,2]")}) {
    host.clearEvents();
    engine.answerSetPortRaw(body);
    EXPECT_EQ(bind("30000", SetPortType::fromProxyList, {std::nullopt, sampleLine("9.9.9.9"), std::nullopt}, true),
              false);
    EXPECT_THAT(host.events(), ElementsAre("loading", "dismiss")) << body;
  }
}

// No device address gives a base URL with an empty host, so the request fails in transport and the
// third event is an error.
TEST_F(PortSessionsTest, NoEngineShowsTheTransportFailure) {
  host.device = "";
  PortSessions unreachable{host, t.prefs, testing::testHttp(),
                           PortSessionOptions{10234, [] { return kNow; }, [] { return std::nullopt; }}};
  EXPECT_EQ(unreachable.engineBaseUrl(), "http://:10234");
  std::optional<bool> result;
  unreachable.setPortSession("30000", SetPortType::fromProxyList, {std::nullopt, sampleLine("9.9.9.9"), std::nullopt},
                             true, [&](bool bound) { result = bound; });
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, false);
  auto events = host.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], "dismiss");
  EXPECT_THAT(events[2], ::testing::StartsWith("error: "));
}

// 29999 lies below the range start 30000, so freeing it removes the row instead of clearing it;
// the request still names 29999.
TEST_F(PortSessionsTest, FreePortClearsTheRowAndDropsItOutsideTheRange) {
  t.prefs.savePortForwardList({testing::usedRow("29999", "8.8.8.8"), testing::usedRow("30000", "1.1.1.1")});
  sessions.freePort("29999");
  ASSERT_TRUE(runUntil([&] { return host.events().size() >= 3; }));
  EXPECT_THAT(host.events(), ElementsAre("loading", "dismiss", "table"));
  ASSERT_EQ(host.rows.size(), 1u);
  EXPECT_EQ(host.rows[0].port, "30000");
  EXPECT_EQ(formOf(*engine.server.lastRequestTo("/api/del_port_session"))["port"], "29999");
}

// Free all clears every binding but keeps the rows, and posts an empty body to freed_proxy_port.
TEST_F(PortSessionsTest, FreeAllPortKeepsPortsAndClearsBindings) {
  t.prefs.savePortForwardList({testing::usedRow("30000", "1.1.1.1"), testing::usedRow("30001", "2.2.2.2")});
  sessions.freeAllPort();
  ASSERT_TRUE(runUntil([&] { return host.events().size() >= 3; }));
  ASSERT_EQ(host.rows.size(), 2u);
  EXPECT_FALSE(host.rows[0].isUsed());
  EXPECT_FALSE(host.rows[1].isUsed());
  EXPECT_EQ(engine.server.lastRequestTo("/api/freed_proxy_port")->body, "");
}

// When the engine cannot be reached, free all reports an error and the stored table stays as it
// was.
TEST_F(PortSessionsTest, FreeAllWithoutEngineLeavesTheTable) {
  host.device = "";
  PortSessions unreachable{host, t.prefs, testing::testHttp(),
                           PortSessionOptions{10234, [] { return kNow; }, [] { return std::nullopt; }}};
  const auto stored = std::vector<PortForwardModel>{testing::usedRow("30000", "1.1.1.1")};
  t.prefs.savePortForwardList(stored);
  unreachable.freeAllPort();
  ASSERT_TRUE(runUntil([&] { return host.events().size() >= 3; }));
  EXPECT_THAT(host.events()[2], ::testing::StartsWith("error: "));
  EXPECT_EQ(testing::asStored(t.prefs.getPortForwardList()), testing::asStored(stored));
}

// With kNow as the clock, a row whose today entry is 5 h old keeps its IP; one 7 h old and one
// absent from today are cleared and stored at once, then each cleared port gets one free request
// in any order, hence the sort.
TEST_F(PortSessionsTest, StaleBindingsAreFreedAfterSixHours) {
  host.rows = {testing::usedRow("30000", "5.5.5.5"), testing::usedRow("30001", "7.7.7.7"),
               testing::usedRow("30002", "0.0.0.1")};
  const std::vector<TodayListModel> today{sampleToday("5.5.5.5", kNow - 5 * 3600),
                                          sampleToday("7.7.7.7", kNow - 7 * 3600)};
  sessions.updatePortForwardListBindIp(today);
  // At once: the copy with the stale rows cleared, stored as such.
  EXPECT_EQ(host.rows[0].bindIP, "5.5.5.5");
  EXPECT_EQ(host.rows[1].bindIP, "");
  EXPECT_EQ(host.rows[2].bindIP, "");
  EXPECT_EQ(testing::asStored(t.prefs.getPortForwardList()), testing::asStored(host.rows));
  // And one free request per stale port.
  ASSERT_TRUE(runUntil([&] { return engine.server.requestCount() >= 2; }));
  std::vector<std::string> freed;
  for (const auto& request : engine.server.requests()) freed.push_back(formOf(request)["port"]);
  std::sort(freed.begin(), freed.end());
  EXPECT_THAT(freed, ElementsAre("30001", "30002"));
}

TEST_F(PortSessionsTest, CopyAllListsUsedPortsOfTheStoredTable) {
  t.prefs.savePortForwardList(
      {testing::usedRow("30000", "1.1.1.1"), testing::freeRow("30001"), testing::usedRow("30002", "2.2.2.2")});
  host.device = "";
  EXPECT_EQ(sessions.copyAllText(), "127.0.0.1:30000\n127.0.0.1:30002\n");
  t.prefs.savePortForwardList({testing::freeRow("30001")});
  EXPECT_EQ(sessions.copyAllText(), "");
}

}  // namespace
}  // namespace orvex
