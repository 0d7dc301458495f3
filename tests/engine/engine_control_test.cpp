// The control API as the client and other programs call it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <orvex/common/crypto_utils.hpp>

#include "engine_fixture.hpp"
#include "test_sockets.hpp"

namespace orvex::engine::test {
namespace {

using nlohmann::json;

// Receives the engine's UDP reports on the report port.
class ReportReceiver {
 public:
  // Binds on every local address, so reports sent to loopback on this port arrive here.
  explicit ReportReceiver(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~ReportReceiver() { ::close(fd_); }
  // Waits up to timeoutMs for a single datagram. It returns nullopt on a timeout or an empty read;
  // the parse does not throw, so a datagram that is not JSON yields a discarded value instead.
  std::optional<json> next(int timeoutMs = 3000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return std::nullopt;
    // 64 KiB is enough for any UDP payload, so a report is never cut short by the buffer.
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    return json::parse(std::string(buffer, static_cast<std::size_t>(n)), nullptr, false);
  }

 private:
  int fd_ = -1;
};

class ControlTest : public EngineTest {
 protected:
  // Every control test begins with a freshly started engine.
  void SetUp() override {
    EngineTest::SetUp();
    startEngine();
  }
};

TEST_F(ControlTest, SetPortSessionAnswersScrambledCodes) {
  struct Case {
    const char* name;
    std::uint16_t port;
    std::string sn;
    std::string user;
    int code;
  };
  // The cases share engine state and run in order. The second rebinds the port bound by the first,
  // and the later cases use other ports, each of which should stay closed after being refused.
  const std::vector<Case> cases = {
      {"bound", testPort(1), kLineA, "", 0},
      {"rebound to another line", testPort(1), kLineB, "", 0},
      {"unknown line", testPort(2), "sn-unknown", "", 4},
      {"port 0", 0, kLineA, "", 1},
      {"empty sn", testPort(3), "", "", 1},
      {"another account's session", testPort(4), kLineA, "mallory@example.com", 2},
  };
  for (const auto& c : cases) {
    const json answer = setPortSession(c.port, c.sn, c.user);
    EXPECT_EQ(answer.value("code", -1), c.code) << c.name << ": " << answer.dump();
    if (c.code != 0) EXPECT_FALSE(answer.value("msg", "").empty()) << c.name;
  }
  // Refused requests leave no port open behind them.
  EXPECT_LT(connectTcp("127.0.0.1", testPort(2), 500), 0);
  // Only the two accepted cases reach the service. Both are recorded as type "0" binds, so none of
  // the refused requests was charged.
  const auto binds = World::get().service->binds();
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[0].type, "0");
  EXPECT_EQ(binds[0].port, std::to_string(testPort(1)));
}

// The fake service is changed between calls: first a zero balance, then line A offline, then a
// reply that is not JSON. Each refusal must come back with its own code, and a nonzero code with a
// message for the reply that cannot be parsed.
TEST_F(ControlTest, ServiceRefusalsArePassedOn) {
  World::get().service->setBalance(0);
  json answer = setPortSession(testPort(1), kLineA);
  EXPECT_EQ(answer.value("code", -1), 10);
  EXPECT_EQ(answer.value("msg", ""), "Your IP number has been used up, please renew.");
  World::get().service->setBalance(5);
  World::get().service->setLineOnline(kLineA, false);
  EXPECT_EQ(setPortSession(testPort(1), kLineA).value("code", -1), 5);
  World::get().service->setGarbageAnswer("<html>not json</html>");
  answer = setPortSession(testPort(1), kLineB);
  EXPECT_NE(answer.value("code", 0), 0);
  EXPECT_FALSE(answer.value("msg", "").empty());
}

// Another socket is already listening on the port, so the engine cannot open it. The answer must
// be code 3 with a message naming the port.
TEST_F(ControlTest, PortTakenByAnotherProgramIsRefused) {
  const int blocker = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(testPort(20));
  ::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(blocker, 1);
  const json answer = setPortSession(testPort(20), kLineA);
  EXPECT_EQ(answer.value("code", -1), 3);
  EXPECT_NE(answer.value("msg", "").find(std::to_string(testPort(20))), std::string::npos);
  ::close(blocker);
  EXPECT_TRUE(World::get().service->binds().empty()) << "charged for a port that could not be opened";
}

// Three ports are bound first, two of them on line B, so the delete and free endpoints have
// something real to release.
TEST_F(ControlTest, FreePathsTable) {
  ASSERT_EQ(setPortSession(testPort(1), kLineA).value("code", -1), 0);
  ASSERT_EQ(setPortSession(testPort(2), kLineB).value("code", -1), 0);
  ASSERT_EQ(setPortSession(testPort(3), kLineB).value("code", -1), 0);
  struct Case {
    const char* name;
    bool isPost;
    std::string path;
    std::string form;
    int code;
  };
  // The order matters. After testPort(1) is deleted, the junk list is refused as a whole and
  // testPort(2) stays bound for "free list". That request frees it, so "free none bound" gets 3,
  // and "free all" still has testPort(3) to release.
  const std::vector<Case> cases = {
      {"del unknown port", true, "/api/del_port_session", "port=" + std::to_string(testPort(40)), 3},
      {"del garbage", true, "/api/del_port_session", "port=%00%ff", 1},
      {"del out of range", true, "/api/del_port_session", "port=70000", 1},
      {"del without body", true, "/api/del_port_session", "", 1},
      {"del bound port", true, "/api/del_port_session", "port=" + std::to_string(testPort(1)), 0},
      {"free list with junk", false, "/api/free_port?port=" + std::to_string(testPort(2)) + ",abc", "", 1},
      {"free list", false, "/api/free_port?port=" + std::to_string(testPort(2)) + "," + std::to_string(testPort(49)), "", 0},
      {"free none bound", false, "/api/free_port?port=" + std::to_string(testPort(2)), "", 3},
      {"free all", false, "/api/free_all_port", "", 0},
      {"freed_proxy_port", true, "/api/freed_proxy_port", "", 0},
  };
  for (const auto& c : cases) {
    const auto answer = c.isPost ? post(c.path, c.form) : get(c.path);
    ASSERT_NE(answer.status, 0) << c.name;
    const json body = json::parse(answer.body, nullptr, false);
    EXPECT_EQ(body.value("code", -1), c.code) << c.name << ": " << answer.body;
  }
  // After the table no bound port accepts connections, whether it was freed one by one or through
  // free_all_port.
  for (std::uint16_t port : {testPort(1), testPort(2), testPort(3)}) EXPECT_LT(connectTcp("127.0.0.1", port, 500), 0) << port;
}

TEST_F(ControlTest, GarbageRequestsGetClearErrors) {
  // A 10-byte binary form still gets HTTP 200 with the error in the body. An unknown path and a
  // GET on a POST route get 404, and a 200000-digit body gets 413.
  EXPECT_EQ(post("/api/set_port_session", std::string("\x01\x02\xff=\xfe&&&==", 10)).status, 200);
  EXPECT_EQ(post("/api/nope", "a=b").status, 404);
  EXPECT_EQ(get("/api/set_port_session").status, 404);
  const auto huge = post("/api/del_port_session", "port=" + std::string(200000, '1'));
  EXPECT_EQ(huge.status, 413);
  // And the API still answers afterwards.
  EXPECT_EQ(setPortSession(testPort(1), kLineA).value("code", -1), 0);
}

// The receiver is bound before the request, so the report datagram sent during the request is not
// missed.
TEST_F(ControlTest, BatchGetIpBindsFreePortsAndReports) {
  ReportReceiver reports(reportPort_);
  // The start port is taken by another program: the engine skips it.
  const int blocker = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(testPort(60));
  ::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(blocker, 1);

  // num=2 with the start port occupied: the engine skips testPort(60) and hands out 61 and 62, in
  // text form with each address on its own line ending in CRLF.
  const auto answer = get("/api/batch_get_ip?num=2&country=random&state=random&city=random&isp=random&zip=random"
                          "&t=txt&port=" + std::to_string(testPort(60)) + "&startip=0.0.0.0&endip=255.255.255.255");
  ::close(blocker);
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(answer.body, "127.0.0.1:" + std::to_string(testPort(61)) + "\r\n127.0.0.1:" + std::to_string(testPort(62)) + "\r\n");
  // Batch binds are recorded with type "1", unlike the type "0" recorded for set_port_session.
  for (const auto& bind : World::get().service->binds()) EXPECT_EQ(bind.type, "1");

  const auto report = reports.next();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->value("code", -1), 0);
  ASSERT_TRUE((*report)["data"].is_array());
  ASSERT_EQ((*report)["data"].size(), 2u);
  const json& first = (*report)["data"][0];
  EXPECT_EQ(first.value("sn", ""), kLineA);
  EXPECT_EQ(first.value("ip", ""), "203.0.113.10");
  EXPECT_EQ(first.value("country", ""), "US");
  EXPECT_FALSE(first.value("bind_time", "").empty());
  for (const char* key : {"server", "state", "city", "postal"}) EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_FALSE(report->dump().find("secret") != std::string::npos) << "credential leaked into the report";

  // The handed-out ports really relay.
  int fd = openRelayed(testPort(61));
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(sendAll(fd, "hi"));
  EXPECT_EQ(recvExact(fd, 2).value_or(""), "hi");
  closeFd(fd);

  // Lines already served are skipped: nothing left for another request.
  const auto again = get("/api/batch_get_ip?num=1&t=json&port=" + std::to_string(testPort(60)));
  EXPECT_EQ(json::parse(again.body, nullptr, false).value("code", -1), 7) << again.body;
}

TEST_F(ControlTest, BatchGetIpJsonAndBadQueries) {
  // In JSON form each entry pairs the local listening address and port with the exit's proxy_ip.
  const auto answer = get("/api/batch_get_ip?num=1&country=US&t=json&port=" + std::to_string(testPort(70)));
  const json list = json::parse(answer.body, nullptr, false);
  ASSERT_TRUE(list.is_array()) << answer.body;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].value("ip", ""), "127.0.0.1");
  EXPECT_EQ(list[0].value("port", 0), testPort(70));
  EXPECT_EQ(list[0].value("proxy_ip", ""), "203.0.113.10");

  struct Case {
    const char* name;
    std::string query;
  };
  // Every malformed query is refused with HTTP 400 and code 1 before anything is bound.
  const std::vector<Case> bad = {{"num 0", "num=0"},           {"num 1001", "num=1001"},
                                 {"num text", "num=all"},      {"type xml", "t=xml"},
                                 {"port 70000", "port=70000"}, {"bad start ip", "startip=1.2.3"},
                                 {"bad end ip", "endip=::1"}};
  for (const auto& c : bad) {
    const auto refused = get("/api/batch_get_ip?" + c.query);
    EXPECT_EQ(refused.status, 400) << c.name;
    EXPECT_EQ(json::parse(refused.body, nullptr, false).value("code", -1), 1) << c.name;
  }
  World::get().service->setBalance(0);
  // With a zero balance the service refusal code 10 is passed on, and testPort(80) is never
  // opened.
  const auto broke = get("/api/batch_get_ip?num=1&port=" + std::to_string(testPort(80)));
  EXPECT_EQ(json::parse(broke.body, nullptr, false).value("code", -1), 10) << broke.body;
  EXPECT_LT(connectTcp("127.0.0.1", testPort(80), 500), 0);
}

}  // namespace
}  // namespace orvex::engine::test
