// Start, stop, restart: nothing may stay behind (ports, sockets, threads'
// descriptors, heap), and the entry points survive odd arguments.
#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <thread>

#include "engine_fixture.hpp"
#include "test_sockets.hpp"

namespace orvex::engine::test {
namespace {

bool hasAddress(const std::string& wanted) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
    found = found || wanted == text;
  }
  freeifaddrs(list);
  return found;
}

// The test's own servers close their side of a connection a moment after
// the engine closed its side; count once that has settled (no change over
// a short while), so neither snapshot includes sockets that are going away.
std::size_t settledFdCount() {
  std::size_t last = openFdCount();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::size_t now = openFdCount();
    if (now == last) return now;
    last = now;
  }
  return last;
}

class LifecycleTest : public EngineTest {
 protected:
  // One start/stop with some traffic and some faults, so a cycle touches
  // every kind of resource; half the connections are still open when the
  // engine stops.
  void cycle() {
    startEngine();
    ASSERT_EQ(setPortSession(testPort(31), kLineA).value("code", -1), 0);
    ASSERT_EQ(setPortSession(testPort(32), kLineB).value("code", -1), 0);
    std::vector<int> fds;
    for (int i = 0; i < 10; ++i) {
      int fd = openRelayed(i % 2 == 0 ? testPort(31) : testPort(32));
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(sendAll(fd, std::string(100000, 'z')));
      ASSERT_TRUE(recvExact(fd, 100000).has_value());
      fds.push_back(fd);
    }
    int garbage = connectTcp("127.0.0.1", testPort(31));
    sendAll(garbage, "garbage");
    fds.push_back(garbage);
    fds.push_back(connectTcp("127.0.0.1", testPort(32)));  // left mid-handshake
    for (std::size_t i = 0; i < fds.size(); i += 2) closeFd(fds[i]);
    stopEngine();
    for (int& fd : fds) {
      if (fd >= 0) EXPECT_TRUE(waitsForClose(fd, 200)) << "connection survived Reset";
      closeFd(fd);
    }
  }
};

TEST_F(LifecycleTest, ResetFreesEveryPortAndInitAgainWorks) {
  startEngine();
  ASSERT_EQ(setPortSession(testPort(31), kLineA).value("code", -1), 0);
  int fd = openRelayed(testPort(31));
  ASSERT_GE(fd, 0);
  const std::uint16_t control = controlPort_;
  stopEngine();
  // Everything is closed by the time Reset returns.
  EXPECT_TRUE(waitsForClose(fd, 100));
  closeFd(fd);
  EXPECT_LT(connectTcp("127.0.0.1", testPort(31), 200), 0);
  EXPECT_LT(connectTcp("127.0.0.1", control, 200), 0);
  startEngine();
  ASSERT_EQ(setPortSession(testPort(31), kLineA).value("code", -1), 0);
  fd = openRelayed(testPort(31));
  EXPECT_GE(fd, 0);
  closeFd(fd);
}

TEST_F(LifecycleTest, SecondInitRestartsWithTheNewArguments) {
  startEngine();
  ASSERT_EQ(setPortSession(testPort(31), kLineA).value("code", -1), 0);
  const std::uint16_t oldControl = controlPort_;
  startEngine();  // no Reset in between
  EXPECT_LT(connectTcp("127.0.0.1", oldControl, 200), 0) << "old control API still listening";
  EXPECT_LT(connectTcp("127.0.0.1", testPort(31), 200), 0) << "old port still bound";
  ASSERT_EQ(setPortSession(testPort(31), kLineA).value("code", -1), 0) << "port not reusable after restart";
  int fd = openRelayed(testPort(31));
  EXPECT_GE(fd, 0);
  closeFd(fd);
}

TEST_F(LifecycleTest, NoDescriptorOrHeapGrowthOverCycles) {
  cycle();  // warm-up: one-time allocations (settings, TLS tables, thread caches)
  const std::size_t fdsBefore = settledFdCount();
  const std::size_t heapBefore = heapInUse();
  for (int i = 0; i < 4; ++i) cycle();
  // The fake service may still be closing the warm-up's keep-alive sockets
  // when the first count is taken; a leak shows as growth, never as fewer.
  EXPECT_LE(settledFdCount(), fdsBefore);
  const std::size_t heapAfter = heapInUse();
  EXPECT_LT(heapAfter, heapBefore + 256 * 1024) << "heap grew from " << heapBefore << " to " << heapAfter;
}

TEST_F(LifecycleTest, EmptyLanAddressServesOnLoopback) {
  startEngine("");
  EXPECT_EQ(setPortSession(testPort(31), kLineA).value("code", -1), 0);
}

TEST_F(LifecycleTest, ServesOnTheSandboxLanAddress) {
  if (!hasAddress("10.231.0.2")) GTEST_SKIP() << "not inside scripts/sandbox.sh";
  startEngine("10.231.0.2");
  EXPECT_EQ(setPortSession(testPort(31), kLineA).value("code", -1), 0);
  // Ports listen on all local addresses: the LAN address works too.
  int fd = connectTcp("10.231.0.2", testPort(31));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(socksConnect(fd, {SocksTarget::Ipv4, "127.0.0.1", World::get().echo->port()}), 0);
  closeFd(fd);
}

TEST_F(LifecycleTest, OddArgumentsNeverCrash) {
  auto& engine = EngineLibrary::get();
  engine.init(nullptr, nullptr, nullptr, -1, -1, 70000, 0, nullptr, -5, nullptr, 0, 0, 0);  // bad control port
  engine.reset();
  engine.reset();  // twice in a row
  engine.init(kUser, kPassword, kMachineId, 30000, 50, freeTcpPort(), 0, "999.1.1.1", 0, "", 0, 0, 0);  // bad address
  engine.reset();
  startEngine();
  EXPECT_EQ(setPortSession(testPort(31), kLineA).value("code", -1), 0);
}

}  // namespace
}  // namespace orvex::engine::test
