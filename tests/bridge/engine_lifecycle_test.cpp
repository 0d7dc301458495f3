// The controller-side engine start: the login gate, the parameters, the
// failure mend, the delayed one-by-one restore, and the logout order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "bridge_test_support.hpp"
#include "fake_engine_probe.hpp"
#include "orvex/bridge/engine_lifecycle.hpp"
#include "orvex/common/crypto_utils.hpp"

namespace orvex {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using testing::runFor;
using testing::runUntil;

// Each test starts signed in with an encrypted stored password, begin port 30000 and 4 ports;
// these become fields 4 and 5 of the expected init strings.
class EngineLifecycleTest : public ::testing::Test {
 protected:
  EngineLifecycleTest() {
    LoginModel login;
    login.info = LoginInfoModel{};
    login.info->username = "ann";
    login.info->email = "ann@example.org";
    login.info->pwd = CryptoUtils::fromSettings().encryptPayload("s3cret");
    t.prefs.saveLoginModel(login);
    t.prefs.saveIsLogin(true);
    t.prefs.saveText(pref_keys::kBeginPort, "30000");
    t.prefs.saveText(pref_keys::kPortNum, "4");
  }

  // The device lookup reads the lanAddress member at call time, so a test may change it before
  // startProxy; the close delay is how long logout waits before stopping the engine.
  EngineLifecycle makeLifecycle(LinuxS5ProxyPlugin& plugin, std::chrono::milliseconds restoreDelay = 5000ms) {
    EngineLifecycleOptions options;
    options.restoreDelay = restoreDelay;
    options.closeDelay = 100ms;
    options.findDeviceIp = [this] { return lanAddress; };
    return EngineLifecycle{host, t.prefs, sessions, plugin, listener, options};
  }

  testing::TestPrefs t;
  testing::ScriptedEngine engine{false};
  testing::FakeHost host;
  // Reads call counts and the last init string from the library at ORVEX_FAKE_ENGINE_PATH, so the
  // tests can see what the plugin called.
  testing::FakeEngineProbe probe;
  std::optional<std::string> lanAddress = "127.0.0.1";
  // Engine requests go to the scripted server's port, and the device lookup follows lanAddress
  // just as the lifecycle's does.
  PortSessions sessions{host, t.prefs, testing::testHttp(),
                        PortSessionOptions{static_cast<std::int64_t>(engine.port()), {}, [this] { return lanAddress; }}};
  EventBus bus;
  SocketUDPUtils listener{t.prefs, bus, UdpListenerOptions{.port = 0}};
};

// Signed out, startProxy only asks for the login page: no init, no UDP listener and no table
// written to prefs.
TEST_F(EngineLifecycleTest, WithoutLoginOnlyTheLoginPageIsShown) {
  t.prefs.saveIsLogin(false);
  LinuxS5ProxyPlugin plugin{ORVEX_FAKE_ENGINE_PATH};
  auto lifecycle = makeLifecycle(plugin);
  const int inits = probe.initCount();
  lifecycle.startProxy();
  runFor(200ms);
  EXPECT_THAT(host.events(), ::testing::ElementsAre("loginPage"));
  EXPECT_EQ(probe.initCount(), inits);
  EXPECT_FALSE(listener.isListening());
  EXPECT_FALSE(t.prefs.getPortForwardList().has_value());
}

// Fields run user|password|uuid|begin|count|apiPort|0|innerIp|udpPort||0|balance|effective. No LAN
// address leaves innerIp empty and no effective value gives 0; "12.5" also ends as 0 while "1700"
// passes through.
TEST_F(EngineLifecycleTest, StartPassesStoredAndControllerValues) {
  struct Case {
    std::optional<std::string> lan;
    std::optional<std::string> effective;
    std::string expected;
  } cases[] = {
      {"10.231.0.2", "1700", "ann|s3cret|machine-1|30000|4|10234|0|10.231.0.2|55555||0|10|1700"},
      {std::nullopt, std::nullopt, "ann|s3cret|machine-1|30000|4|10234|0||55555||0|10|0"},
      {"127.0.0.1", "12.5", "ann|s3cret|machine-1|30000|4|10234|0|127.0.0.1|55555||0|10|0"},
  };
  for (const auto& c : cases) {
    lanAddress = c.lan;
    host.device = "";
    host.effective = c.effective;
    host.clearEvents();
    // A new plugin and lifecycle for each case, so each case's init is counted alone.
    LinuxS5ProxyPlugin plugin{ORVEX_FAKE_ENGINE_PATH};
    auto lifecycle = makeLifecycle(plugin, 60s);
    const int inits = probe.initCount();
    lifecycle.startProxy();
    ASSERT_TRUE(runUntil([&] { return probe.initCount() == inits + 1; }));
    EXPECT_EQ(probe.lastInit(), c.expected);
    // A good start yields a balance refresh followed by loggedIn:true.
    EXPECT_THAT(host.events(), ::testing::ElementsAre("refreshBalance", "loggedIn:true"));
    EXPECT_TRUE(listener.isListening());
    // Closes the UDP listener this start opened, so the next case starts with it closed.
    listener.onSocketDone();
  }
}

// A library path that does not exist must end in startFailed with loggedIn false; with a 300 ms
// restore delay and a 600 ms wait, the bound row must still cause no request to the engine API.
TEST_F(EngineLifecycleTest, UnusableLibraryIsReportedAndCountsAsNotStarted) {
  host.rows = {testing::usedRow("30000", "1.1.1.1")};
  LinuxS5ProxyPlugin plugin{"/nonexistent/orvexs5.so"};
  auto lifecycle = makeLifecycle(plugin, 300ms);
  lifecycle.startProxy();
  ASSERT_TRUE(runUntil([&] { return !host.events().empty() && host.events().back().starts_with("startFailed:"); }));
  EXPECT_FALSE(host.loggedIn);
  runFor(600ms);
  EXPECT_EQ(engine.server.requestCount(), 0u) << "no restore on an engine that did not start";
}

// Expects the three used rows of four to be restored after the 400 ms delay, one at a time: each
// answer is held 150 ms, so each request must come at least 150 ms after the previous one, and the
// free row 30001 gets none.
TEST_F(EngineLifecycleTest, RestoresBoundRowsStrictlyOneAfterAnotherAfterTheDelay) {
  constexpr auto kAnswerDelay = 150ms;
  std::mutex mutex;
  std::vector<std::chrono::steady_clock::time_point> arrivals;
  std::vector<std::string> ports;
  // Every request lands here: its port field is recorded in arrival order and the answer is an
  // encrypted code 0.
  engine.server.setFallback([&](const testing::RecordedRequest& request) {
    std::lock_guard<std::mutex> lock(mutex);
    arrivals.push_back(std::chrono::steady_clock::now());
    for (const auto& [name, value] : request.form()) {
      if (name == "port") ports.push_back(value);
    }
    testing::ScriptedAnswer answer{200, "text/plain",
                                   CryptoUtils::fromSettings().encryptPayload(R"({"code":0,"msg":"ok"})")};
    answer.delay = kAnswerDelay;
    return answer;
  });
  host.rows = {testing::usedRow("30000", "1.1.1.1"), testing::freeRow("30001"),
               testing::usedRow("30002", "2.2.2.2"), testing::usedRow("30003", "3.3.3.3")};
  const auto rowsBefore = host.rows;
  LinuxS5ProxyPlugin plugin{ORVEX_FAKE_ENGINE_PATH};
  constexpr auto kRestoreDelay = 400ms;
  auto lifecycle = makeLifecycle(plugin, kRestoreDelay);
  const auto started = std::chrono::steady_clock::now();
  lifecycle.startProxy();
  ASSERT_TRUE(runUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return arrivals.size() >= 3;
  }));
  runFor(2 * kAnswerDelay);  // a fourth request would have arrived by now
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(arrivals.size(), 3u);
  EXPECT_THAT(ports, ::testing::ElementsAre("30000", "30002", "30003"));
  // The first restore waits at least the restore delay counted from startProxy.
  EXPECT_GE(arrivals[0] - started, kRestoreDelay);
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    EXPECT_GE(arrivals[i] - arrivals[i - 1], kAnswerDelay) << "request " << i << " did not wait for the answer";
  }
  EXPECT_EQ(host.rows, rowsBefore) << "restoring changes neither table nor lists";
  // A restore runs without a loading indicator.
  EXPECT_THAT(host.events(), ::testing::Not(Contains("loading")));
}

TEST_F(EngineLifecycleTest, LogoutFreesAllClosesTheListenerThenStopsTheEngine) {
  engine.server.answer("/api/freed_proxy_port", {200, "text/plain", "ok"});
  LinuxS5ProxyPlugin plugin{ORVEX_FAKE_ENGINE_PATH};
  auto lifecycle = makeLifecycle(plugin, 60s);
  // The listener is opened by hand so that logout has one to close.
  ASSERT_TRUE(listener.waitUDPMsg());
  const int resets = probe.resetCount();
  lifecycle.stopForLogout();
  EXPECT_FALSE(listener.isListening());
  // Logout closes the listener at once, while the engine reset follows only after the close delay.
  EXPECT_EQ(probe.resetCount(), resets) << "the engine stops only a second later";
  ASSERT_TRUE(runUntil([&] { return probe.resetCount() == resets + 1; }));
  EXPECT_TRUE(runUntil([&] { return engine.server.lastRequestTo("/api/freed_proxy_port").has_value(); }));
}

}  // namespace
}  // namespace orvex
