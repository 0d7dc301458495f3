// Traffic through bound ports: targets of every address type, bulk data with
// half-close, rebinding and freeing, faults of clients and exits. Each case
// runs in every relay mode: adaptive (switching between the two per round),
// splice only and copy only.
#include <sys/socket.h>

#include <cstdlib>
#include <random>
#include <thread>

#include "engine_fixture.hpp"
#include "test_sockets.hpp"

namespace orvex::engine::test {
namespace {

const std::uint16_t kPortA = testPort(11);
const std::uint16_t kPortB = testPort(12);

// Parameterised by the relay mode string, so every case below runs once per mode.
class RelayTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The mode is read from the environment when the engine starts. It is unset straight
    // afterwards, so engines started later by other tests use the default.
    setenv("ORVEX_ENGINE_RELAY", GetParam(), 1);
    startEngine();
    unsetenv("ORVEX_ENGINE_RELAY");
    // Every relay test starts with kPortA bound to line A.
    ASSERT_EQ(setPortSession(kPortA, kLineA).value("code", -1), 0);
  }
};

// The fixed seed 42 gives the same bytes in every run and every mode, so a mismatch can be
// reproduced.
std::string randomBytes(std::size_t size) {
  std::mt19937 generator(42);
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>(generator());
  return out;
}

TEST_P(RelayTest, ConnectsToIpv4Ipv6AndDomainTargets) {
  const std::uint16_t echo = World::get().echo->port();
  const std::vector<SocksTarget> targets = {
      {SocksTarget::Ipv4, "127.0.0.1", echo}, {SocksTarget::Ipv6, "::1", echo}, {SocksTarget::Domain, "localhost", echo}};
  for (const auto& target : targets) {
    int fd = connectTcp("127.0.0.1", kPortA);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(socksConnect(fd, target), 0) << target.host;
    ASSERT_TRUE(sendAll(fd, "ping " + target.host));
    EXPECT_EQ(recvExact(fd, 5 + target.host.size()).value_or(""), "ping " + target.host);
    closeFd(fd);
  }
}

TEST_P(RelayTest, BulkDataArrivesIntactAndHalfCloseIsPassedOn) {
  int fd = openRelayed(kPortA);
  ASSERT_GE(fd, 0);
  // 8 << 20 is 8388608 bytes, far more than the socket buffers hold, so the relay has to keep
  // moving data while the client is still writing.
  const std::string payload = randomBytes(8 << 20);
  // Writing happens on its own thread because the echo sends data back while the client is still
  // writing. Reading only after the last write could fill the buffers in both directions and
  // stall.
  std::thread writer([&] {
    sendAll(fd, payload);
    ::shutdown(fd, SHUT_WR);  // the echo answers the rest, then closes its side
  });
  const auto echoed = recvUntilEof(fd, 20000);
  writer.join();
  ASSERT_TRUE(echoed.has_value());
  EXPECT_EQ(echoed->size(), payload.size());
  EXPECT_TRUE(*echoed == payload);
  closeFd(fd);
}

TEST_P(RelayTest, DataSentWithTheRequestIsNotLost) {
  int fd = connectTcp("127.0.0.1", kPortA);
  ASSERT_GE(fd, 0);
  const std::uint16_t echo = World::get().echo->port();
  // Greeting, request and payload in one write, before any answer.
  std::string burst = {5, 1, 0, 5, 1, 0, 1, 127, 0, 0, 1, static_cast<char>(echo >> 8), static_cast<char>(echo & 0xFF)};
  burst += "early bytes";
  ASSERT_TRUE(sendAll(fd, burst));
  // 2 + 10 bytes of handshake answers come before the 11 echoed bytes of "early bytes", so
  // substr(12) is exactly the payload.
  const auto answers = recvExact(fd, 2 + 10 + 11);
  ASSERT_TRUE(answers.has_value());
  EXPECT_EQ(answers->substr(0, 2), std::string("\x05\x00", 2));
  EXPECT_EQ(answers->substr(12), "early bytes");
  closeFd(fd);
}

TEST_P(RelayTest, RebindingAppliesToNewConnectionsOnly) {
  int before = openRelayed(kPortA);
  ASSERT_GE(before, 0);
  // Rebinding an occupied port to line B must leave the connection opened before it working
  // through line A.
  ASSERT_EQ(setPortSession(kPortA, kLineB).value("code", -1), 0);
  int after = openRelayed(kPortA);
  ASSERT_GE(after, 0);
  // Both still work: the old one through line A's exit, the new one through B's.
  for (int fd : {before, after}) {
    ASSERT_TRUE(sendAll(fd, "x"));
    EXPECT_EQ(recvExact(fd, 1).value_or(""), "x");
  }
  // At least one accept on line B's exit shows that the connection opened after the rebind really
  // went through B.
  EXPECT_GE(World::get().exitB->accepted(), 1u);
  closeFd(before);
  closeFd(after);
}

TEST_P(RelayTest, FreeingAPortClosesItsListenerAndConnections) {
  ASSERT_EQ(setPortSession(kPortB, kLineB).value("code", -1), 0);
  int onA = openRelayed(kPortA);
  int onB = openRelayed(kPortB);
  ASSERT_GE(onA, 0);
  ASSERT_GE(onB, 0);
  // Only kPortA is freed. Its open connection and its listener must close, while kPortB keeps
  // relaying.
  const auto answer = post("/api/del_port_session", "port=" + std::to_string(kPortA));
  EXPECT_EQ(nlohmann::json::parse(answer.body).value("code", -1), 0);
  EXPECT_TRUE(waitsForClose(onA));
  EXPECT_LT(connectTcp("127.0.0.1", kPortA, 500), 0) << "listener still open";
  // The other port is untouched.
  ASSERT_TRUE(sendAll(onB, "still here"));
  EXPECT_EQ(recvExact(onB, 10).value_or(""), "still here");
  closeFd(onA);
  closeFd(onB);
}

TEST_P(RelayTest, BadClientsAreClosedWithoutDisturbingOthers) {
  // The healthy connection is opened first and checked last, so any bad client that disturbed it
  // would show up.
  int healthy = openRelayed(kPortA);
  ASSERT_GE(healthy, 0);
  struct Case {
    const char* name;
    std::string bytes;
    std::string expectedAnswer;  // what the engine sends before closing
  };
  const std::vector<Case> cases = {
      {"HTTP instead of SOCKS", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", ""},
      {"SOCKS4", std::string("\x04\x01\x00\x50\x7f\x00\x00\x01\x00", 9), ""},
      {"only user/pass offered", std::string("\x05\x01\x02", 3), std::string("\x05\xff", 2)},
      {"BIND command", std::string("\x05\x01\x00\x05\x02\x00\x01\x7f\x00\x00\x01\x00\x50", 13),
       std::string("\x05\x00\x05\x07\x00\x01\x00\x00\x00\x00\x00\x00", 12)},
      {"unknown address type", std::string("\x05\x01\x00\x05\x01\x00\x09\x00\x50", 9),
       std::string("\x05\x00\x05\x08\x00\x01\x00\x00\x00\x00\x00\x00", 12)},
      {"endless greeting", std::string(4096, '\x05'), std::string("\x05\xff", 2)},
      {"oversized garbage", std::string(4096, '\x00'), ""},
  };
  for (const auto& c : cases) {
    int fd = connectTcp("127.0.0.1", kPortA);
    ASSERT_GE(fd, 0) << c.name;
    sendAll(fd, c.bytes);
    const auto answer = recvUntilClosed(fd, 3000);
    ASSERT_TRUE(answer.has_value()) << c.name << ": connection not closed";
    // Unread input makes the close a reset, which may swallow the answer.
    if (!answer->empty() || c.bytes.size() < 100) EXPECT_EQ(*answer, c.expectedAnswer) << c.name;
    closeFd(fd);
  }
  ASSERT_TRUE(sendAll(healthy, "ok"));
  EXPECT_EQ(recvExact(healthy, 2).value_or(""), "ok");
  closeFd(healthy);
}

TEST_P(RelayTest, SlowAndTruncatedHandshakesTimeOut) {
  // Handshake time-out is 1.5 s in tests.
  const std::vector<std::string> partials = {"", std::string("\x05", 1), std::string("\x05\x01\x00\x05\x01", 5)};
  std::vector<int> fds;
  for (const auto& partial : partials) {
    int fd = connectTcp("127.0.0.1", kPortA);
    ASSERT_GE(fd, 0);
    sendAll(fd, partial);
    fds.push_back(fd);
  }
  int healthy = openRelayed(kPortA);  // not held up by the stalled ones
  ASSERT_GE(healthy, 0);
  ASSERT_TRUE(sendAll(healthy, "go"));
  EXPECT_EQ(recvExact(healthy, 2).value_or(""), "go");
  for (int& fd : fds) {
    EXPECT_TRUE(waitsForClose(fd, 5000));
    closeFd(fd);
  }
  closeFd(healthy);
}

TEST_P(RelayTest, ExitFaultsBecomeRepliesOrClosedConnections) {
  struct Case {
    const char* name;
    FakeExit::Mode mode;
    int expectedReply;  // -1: closed without a usable reply
  };
  const std::vector<Case> cases = {
      {"credential refused", FakeExit::Mode::RejectCredential, 1},
      {"exit vanishes after greeting", FakeExit::Mode::VanishAfterGreeting, 1},
      {"target refused by exit", FakeExit::Mode::RefuseTarget, 5},
      {"exit never answers", FakeExit::Mode::Silent, 1},
  };
  for (const auto& c : cases) {
    World::get().exitA->setMode(c.mode);
    // -2 matches no expected reply, so a case where openRelayed never stores a code fails.
    int code = -2;
    int fd = openRelayed(kPortA, &code);
    EXPECT_EQ(code, c.expectedReply) << c.name;
    closeFd(fd);
  }
  // The exit is put back to Normal, and one more connection shows the port still relays after all
  // the faults.
  World::get().exitA->setMode(FakeExit::Mode::Normal);
  int fd = openRelayed(kPortA);
  EXPECT_GE(fd, 0) << "port unusable after exit faults";
  closeFd(fd);
}

TEST_P(RelayTest, ExitThatIsGoneGivesAFailureReply) {
  // A line whose exit address has nothing listening.
  auto& world = World::get();
  // freeTcpPort() gives a port with nothing listening on it, which becomes the new line's exit
  // address.
  const std::uint16_t deadPort = freeTcpPort();
  world.service->addLine({"sn-dead", "127.0.0.1:" + std::to_string(deadPort), "203.0.113.99", "US", "", "", "", ""},
                         nullptr);
  ASSERT_EQ(setPortSession(kPortB, "sn-dead").value("code", -1), 0);
  int code = -2;
  int fd = openRelayed(kPortB, &code);
  EXPECT_EQ(code, 1);
  closeFd(fd);
}

TEST_P(RelayTest, ManyConcurrentConnections) {
  std::vector<int> fds;
  // 200 connections are held open together. Each then echoes its own distinct text, so crossed
  // relays would show as mismatches.
  for (int i = 0; i < 200; ++i) {
    int fd = openRelayed(kPortA);
    ASSERT_GE(fd, 0) << i;
    fds.push_back(fd);
  }
  for (std::size_t i = 0; i < fds.size(); ++i) {
    const std::string text = "c" + std::to_string(i);
    ASSERT_TRUE(sendAll(fds[i], text));
    EXPECT_EQ(recvExact(fds[i], text.size()).value_or(""), text);
  }
  for (int& fd : fds) closeFd(fd);
}

// Each instantiation is named after its mode, for example
// RelayModes/RelayTest.ManyConcurrentConnections/splice.
INSTANTIATE_TEST_SUITE_P(RelayModes, RelayTest, ::testing::Values("adaptive", "splice", "copy"),
                         [](const auto& info) { return std::string(info.param); });

// Runs once on the plain fixture, not per relay mode, so kPortA is bound here. The 800 ms idle
// time-out is read at start; after one echo the connection sits idle and must be closed within 5
// s.
TEST_F(EngineTest, IdleConnectionsAreClosed) {
  setenv("ORVEX_ENGINE_IDLE_TIMEOUT_MS", "800", 1);
  startEngine();
  unsetenv("ORVEX_ENGINE_IDLE_TIMEOUT_MS");
  ASSERT_EQ(setPortSession(kPortA, kLineA).value("code", -1), 0);
  int fd = openRelayed(kPortA);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(sendAll(fd, "a"));
  EXPECT_EQ(recvExact(fd, 1).value_or(""), "a");
  EXPECT_TRUE(waitsForClose(fd, 5000));
  closeFd(fd);
}

}  // namespace
}  // namespace orvex::engine::test
