// Engine reports over UDP: parsing, the stored order, the event after the
// store write, and the datagrams that are dropped.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bridge_test_support.hpp"
#include "orvex/bridge/api_history_list_event.hpp"
#include "orvex/bridge/engine_report.hpp"
#include "orvex/bridge/socket_udp_utils.hpp"

namespace orvex {
namespace {

using namespace std::chrono_literals;
using testing::runFor;
using testing::runUntil;

// Fixed receive time given to the listener; each stored entry's bindTime must be this value as
// text.
constexpr std::int64_t kReceivedAt = 1'800'000'123;

// An element with every field the entry builder needs; an element holding only ip is rejected.
nlohmann::json element(const std::string& ip) {
  return {{"sn", "sn-" + ip}, {"server", "127.0.0.1:47810"}, {"ip", ip},   {"bind_time", 5},
          {"country", "US"},  {"state", "Ohio"},             {"city", "Akron"}, {"postal", "44301"}};
}

// Sends one datagram from a fresh socket to the loopback port; a failed ASSERT returns from this
// helper only, so the calling test carries on.
void sendDatagram(std::uint16_t port, const std::string& bytes) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(bytes.size()));
  close(fd);
}

class EngineReportTest : public ::testing::Test {
 protected:
  // The handler reads prefs when it runs, so the tests can check the store was written before the
  // event was delivered.
  EngineReportTest() {
    subscription = bus.on<ApiHistoryListEvent>([this](const ApiHistoryListEvent&) {
      ++events;
      // What a listener reads at delivery time.
      seenAtEvent = t.prefs.getApiHistoryList();
    });
  }
  // A listener on a free port whose local address list is local and whose clock always returns
  // kReceivedAt.
  SocketUDPUtils makeListener(std::vector<std::string> local) {
    return SocketUDPUtils{t.prefs, bus,
                          UdpListenerOptions{0, [local] { return local; }, [] { return kReceivedAt; }}};
  }

  testing::TestPrefs t;
  EventBus bus;
  EventBus::Subscription subscription;
  int events = 0;
  std::optional<std::vector<TodayListModel>> seenAtEvent;
};

// With one older entry stored, a report of 1, 2, 3 must put the new entries in front in reverse
// order, giving 3, 2, 1, 9; each new one is Online, usable, stamped kReceivedAt, with a ping from
// 30 to 98.
TEST_F(EngineReportTest, ThreeElementsGoToTheFrontLastFirstAndAreStoredBeforeTheEvent) {
  TodayListModel older = testing::sampleToday("9.9.9.9", 1);
  t.prefs.updateApiHistoryList({older});
  auto listener = makeListener({"127.0.0.1"});
  ASSERT_TRUE(listener.waitUDPMsg());
  ASSERT_NE(listener.boundPort(), 0);
  nlohmann::json report = {{"code", 0}, {"data", {element("1.1.1.1"), element("2.2.2.2"), element("3.3.3.3")}}};
  sendDatagram(listener.boundPort(), report.dump());
  ASSERT_TRUE(runUntil([&] { return events == 1; }));
  ASSERT_TRUE(seenAtEvent.has_value());
  std::vector<std::string> ips;
  for (const auto& entry : *seenAtEvent) ips.push_back(entry.ip);
  EXPECT_THAT(ips, ::testing::ElementsAre("3.3.3.3", "2.2.2.2", "1.1.1.1", "9.9.9.9"));
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& entry = (*seenAtEvent)[i];
    EXPECT_EQ(entry.status, "Online");
    EXPECT_EQ(entry.usable, true);
    EXPECT_EQ(entry.bindTime, std::to_string(kReceivedAt));
    ASSERT_TRUE(entry.ping.has_value());
    const int ping = std::stoi(*entry.ping);
    EXPECT_GE(ping, 30);
    EXPECT_LE(ping, 98);
  }
}

// Each datagram fails one check: nonzero code, empty data, data not an array, no code, an element
// lacking fields, bad JSON, a 12-byte raw string, a JSON array. None may store or fire, and a good
// report sent afterwards must still be handled.
TEST_F(EngineReportTest, DroppedDatagramsChangeNothingAndListeningGoesOn) {
  auto listener = makeListener({"127.0.0.1"});
  ASSERT_TRUE(listener.waitUDPMsg());
  const std::string bad[] = {
      nlohmann::json{{"code", 1}, {"data", {element("1.1.1.1")}}}.dump(),
      nlohmann::json{{"code", 0}, {"data", nlohmann::json::array()}}.dump(),
      nlohmann::json{{"code", 0}, {"data", "1.1.1.1"}}.dump(),
      nlohmann::json{{"data", {element("1.1.1.1")}}}.dump(),
      nlohmann::json{{"code", 0}, {"data", {{{"ip", "no other fields"}}}}}.dump(),
      "{not json",
      std::string("\xff\xfe{\"code\":0}", 12),
      "[1,2,3]",
  };
  for (const auto& datagram : bad) sendDatagram(listener.boundPort(), datagram);
  runFor(200ms);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(t.prefs.getApiHistoryList().has_value());
  sendDatagram(listener.boundPort(), nlohmann::json{{"code", 0}, {"data", {element("4.4.4.4")}}}.dump());
  ASSERT_TRUE(runUntil([&] { return events == 1; }));
}

TEST_F(EngineReportTest, ReportsFromForeignSendersAreDropped) {
  auto listener = makeListener({"10.231.0.99"});  // loopback is not "this machine" here
  ASSERT_TRUE(listener.waitUDPMsg());
  sendDatagram(listener.boundPort(), nlohmann::json{{"code", 0}, {"data", {element("1.1.1.1")}}}.dump());
  runFor(200ms);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(t.prefs.getApiHistoryList().has_value());
}

// With default options the sender check still accepts a loopback sender.
TEST_F(EngineReportTest, DefaultSenderCheckAcceptsLoopback) {
  SocketUDPUtils listener{t.prefs, bus, UdpListenerOptions{.port = 0}};
  ASSERT_TRUE(listener.waitUDPMsg());
  sendDatagram(listener.boundPort(), nlohmann::json{{"code", 0}, {"data", {element("1.1.1.1")}}}.dump());
  ASSERT_TRUE(runUntil([&] { return events == 1; }));
}

// After onSocketDone a report to the old port is lost; waitUDPMsg opens the listener again, and
// boundPort is read afresh for the next send.
TEST_F(EngineReportTest, AfterCloseNothingIsReceivedAndAReopenWorks) {
  auto listener = makeListener({"127.0.0.1"});
  ASSERT_TRUE(listener.waitUDPMsg());
  const auto port = listener.boundPort();
  listener.onSocketDone();
  EXPECT_FALSE(listener.isListening());
  sendDatagram(port, nlohmann::json{{"code", 0}, {"data", {element("1.1.1.1")}}}.dump());
  runFor(200ms);
  EXPECT_EQ(events, 0);
  ASSERT_TRUE(listener.waitUDPMsg());
  sendDatagram(listener.boundPort(), nlohmann::json{{"code", 0}, {"data", {element("1.1.1.1")}}}.dump());
  ASSERT_TRUE(runUntil([&] { return events == 1; }));
}

// A code-0 report keeps each element while code "0" as a string keeps none; an entry holds the
// receive time and the given ping as text, and an element with only ip gives no entry.
TEST(EngineReportParsing, ReportsAndEntries) {
  EXPECT_FALSE(parseEngineReport("nope").has_value());
  auto report = parseEngineReport(R"({"code":0,"data":[{"ip":"a"},{"ip":"b"}]})");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->elements.size(), 2u);
  EXPECT_TRUE(parseEngineReport(R"({"code":"0","data":[{}]})")->elements.empty());
  auto entry = makeApiHistoryEntry(element("5.5.5.5"), 42, [] { return 30; });
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->bindTime, "42");
  EXPECT_EQ(entry->ping, "30");
  EXPECT_FALSE(makeApiHistoryEntry(nlohmann::json{{"ip", "x"}}, 42, [] { return 30; }).has_value());
  // 500 draws check that randomPingValue stays within 30 to 98.
  for (int i = 0; i < 500; ++i) {
    const int ping = randomPingValue();
    ASSERT_GE(ping, 30);
    ASSERT_LE(ping, 98);
  }
}

}  // namespace
}  // namespace orvex
