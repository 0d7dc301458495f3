// The bridge against the real engine library and the reference service,
// inside the test sandbox's private network namespace: sign-in start, bind a
// line from the proxy list, move bytes through the local port with a SOCKS5
// client to a loopback echo server, free the port, stop the engine.
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "bridge_test_support.hpp"
#include "loopback_peers.hpp"
#include "orvex/bridge/engine_lifecycle.hpp"
#include "orvex/common/crypto_utils.hpp"
#include "orvex/store/device_info.hpp"

#if defined(ORVEX_REAL_ENGINE_PATH) && defined(ORVEX_SERVICE_BINARY)
#define ORVEX_HAVE_ENGINE_AND_SERVICE 1
#else
#define ORVEX_HAVE_ENGINE_AND_SERVICE 0
#define ORVEX_REAL_ENGINE_PATH ""
#define ORVEX_SERVICE_BINARY ""
#define ORVEX_SERVICE_POOL_DATA ""
#endif

namespace orvex {
namespace {

using namespace std::chrono_literals;
using testing::runFor;
using testing::runUntil;

// Account created by runAdmin in SetUpTestSuite; the same address and password sign in through the
// stored login and through the resource API request in someLine.
constexpr const char* kEmail = "bridge-it@example.test";
constexpr const char* kSecret = "bridge-it-secret";
// Lies inside the range the test saves to prefs (begin 41000, 5 ports), so it is row index 1 of
// the table; the SOCKS5 client connects to the same number, 41001.
constexpr const char* kPort = "41001";

// The reference service as a separate process, on ports it picks itself.
class ServiceProcess {
 public:
  // Spawns the service with every port set to 0, reads its stdout until the banner holds "demo
  // account", then parses the two chosen ports and the CA path; returns false with error filled
  // when the spawn fails or any of the three values is missing from the text read.
  bool start(const std::string& dataDir, std::string* error) {
    std::vector<std::string> args = {ORVEX_SERVICE_BINARY, "--data-dir", dataDir, "--service-port", "0",
                                     "--resource-port", "0", "--exit-ports", "0,0,0,0", "--pool-size", "500",
                                     "--pool-data", ORVEX_SERVICE_POOL_DATA, "--hash-iterations", "1000",
                                     "--http-threads", "8", "--quiet"};
    // argv points into args, which stays alive until the spawn call returns; the trailing nullptr
    // ends the list as exec expects.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out = -1;
    GError* spawnError = nullptr;
    // DO_NOT_REAP_CHILD leaves the child for the destructor's waitpid to collect; only stdout is
    // piped back.
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_,
                                  nullptr, &out, nullptr, &spawnError)) {
      *error = spawnError->message;
      g_error_free(spawnError);
      return false;
    }
    // Read the start banner: the chosen ports and the CA certificate.
    std::string banner;
    // Reading ends at the marker text, at this 180 s deadline, at end of file or on a read error;
    // whatever arrived by then is parsed.
    const auto deadline = std::chrono::steady_clock::now() + 180s;
    while (banner.find("demo account") == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) break;
      pollfd p{out, POLLIN, 0};
      // A one-second poll timeout lets the deadline be checked again even while the service prints
      // nothing.
      if (poll(&p, 1, 1000) <= 0) continue;
      char buffer[1024];
      const ssize_t n = read(out, buffer, sizeof buffer);
      // Zero is end of file and a negative value a read error; either way stop and parse what was
      // read.
      if (n <= 0) break;
      banner.append(buffer, static_cast<std::size_t>(n));
    }
    close(out);
    std::smatch m;
    if (std::regex_search(banner, m, std::regex(R"(service API\s+https://127\.0\.0\.1:(\d+))"))) servicePort = m[1];
    if (std::regex_search(banner, m, std::regex(R"(resource API\s+https://127\.0\.0\.1:(\d+))"))) resourcePort = m[1];
    if (std::regex_search(banner, m, std::regex(R"(CA certificate (\S+))"))) caPath = m[1];
    if (servicePort.empty() || resourcePort.empty() || caPath.empty()) {
      *error = "unexpected service banner: " + banner;
      return false;
    }
    return true;
  }
  // Sends SIGTERM and waits for the child to exit before releasing its pid; pid_ is still 0 when
  // no spawn happened, so nothing is signalled.
  ~ServiceProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    g_spawn_close_pid(pid_);
  }

  // Filled by start from the banner and empty until then.
  std::string servicePort, resourcePort, caPath;

 private:
  GPid pid_ = 0;
};

// Runs one admin subcommand of the service binary on the same data dir and hash iteration count,
// synchronously and with stdout discarded; gives the exit code, or -1 when spawning fails or the
// process did not exit normally.
int runAdmin(const std::string& dataDir, std::vector<std::string> command) {
  std::vector<std::string> args = {ORVEX_SERVICE_BINARY, "admin", "--data-dir", dataDir, "--hash-iterations", "1000"};
  args.insert(args.end(), command.begin(), command.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  gint status = -1;
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr, nullptr,
                    &status, nullptr)) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BridgeIntegrationTest : public ::testing::Test {
 protected:
  // Runs once for the suite: makes a temp data dir, starts the service, creates the account with
  // balance 5 and exports the service URLs and CA file. Without both binaries or outside the
  // sandbox it returns at once, and SetUp then skips each test with its reason.
  static void SetUpTestSuite() {
    if (!ORVEX_HAVE_ENGINE_AND_SERVICE || std::getenv("ORVEX_IN_SANDBOX") == nullptr) return;  // tests skip, saying why
    // mkdtemp replaces the XXXXXX suffix in place, so pattern holds the created directory's path
    // afterwards.
    char pattern[] = "/tmp/orvex-bridge-it-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dataDir_ = pattern;
    service_ = new ServiceProcess();
    std::string error;
    ASSERT_TRUE(service_->start(dataDir_, &error)) << error;
    ASSERT_EQ(runAdmin(dataDir_, {"create-account", kEmail, "--password", kSecret, "--balance", "5"}), 0);
    // The engine and the scrambler read the deployment settings once per
    // process: point them at this service before anything reads them.
    setenv("ORVEX_SETTINGS_FILE", "/nonexistent/orvex-settings.ini", 1);
    setenv("ORVEX_SERVICE_API_URL", ("https://127.0.0.1:" + service_->servicePort).c_str(), 1);
    setenv("ORVEX_RESOURCE_API_URL", ("https://127.0.0.1:" + service_->resourcePort).c_str(), 1);
    setenv("ORVEX_EXTRA_CA_FILE", service_->caPath.c_str(), 1);
  }
  // Deleting service_ runs ~ServiceProcess, which stops the service before its data dir is
  // removed; the error_code overload keeps a failed removal from throwing.
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
    std::error_code ec;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
  }

  // Both skip checks come before the null check, so a missing service_ fails only a run that was
  // meant to use it.
  void SetUp() override {
    if (!ORVEX_HAVE_ENGINE_AND_SERVICE) {
      GTEST_SKIP() << "the engine library (orvexs5) or the reference service (orvex-service) is not part of this build";
    }
    if (std::getenv("ORVEX_IN_SANDBOX") == nullptr) {
      GTEST_SKIP() << "needs the private network namespace: run under scripts/sandbox.sh";
    }
    ASSERT_NE(service_, nullptr);
  }

  // A line of the pool, asked from the resource API as the client would.
  std::optional<LineModel> someLine() {
    // HTTPS to the resource port, with the certificate checked against the CA file named in the
    // banner.
    httplib::SSLClient client("127.0.0.1", std::stoi(service_->resourcePort));
    client.set_ca_cert_path(service_->caPath.c_str());
    client.enable_server_certificate_verification(true);
    const auto& crypto = CryptoUtils::fromSettings();
    // The credentials are encrypted with the same CryptoUtils settings the bridge uses; num is 1
    // and only the first returned entry is used.
    const auto result = client.Post("/i/get_line_list", httplib::Params{{"user", crypto.encryptPayload(kEmail)},
                                                                        {"pwd", crypto.encryptPayload(kSecret)},
                                                                        {"num", "1"}});
    if (!result) return std::nullopt;
    const auto body = nlohmann::json::parse(result->body, nullptr, false);
    if (body.is_discarded()) return std::nullopt;
    // The list is taken from ret_data when present, else from data; a failed request, unparsable
    // JSON, or a missing or empty array all give nullopt.
    const auto& list = body.contains("ret_data") ? body["ret_data"] : body["data"];
    if (!list.is_array() || list.empty()) return std::nullopt;
    return LineModel::fromJson(list[0]);
  }

  // Shared by the suite: created in SetUpTestSuite, deleted in TearDownTestSuite.
  static inline ServiceProcess* service_ = nullptr;
  static inline std::string dataDir_;
};

// Expects startProxy to set host.device to the LAN address and open the control API on port 10234;
// a proxy-list bind of 41001 then fills row 1 and the today list, a SOCKS5 round trip returns the
// payload, freePort stops relaying, and stopForLogout closes the control port.
TEST_F(BridgeIntegrationTest, BindMoveBytesAndFreeThroughTheRealEngine) {
  // The engine listens on the device address, so it is needed before anything starts.
  const auto lanAddress = getDeviceIP();
  ASSERT_TRUE(lanAddress.has_value()) << "the sandbox provides lan0";

  testing::TestPrefs t;
  LoginModel login;
  login.info = LoginInfoModel{};
  login.info->username = kEmail;
  login.info->email = kEmail;
  login.info->pwd = CryptoUtils::fromSettings().encryptPayload(kSecret);
  t.prefs.saveLoginModel(login);
  t.prefs.saveIsLogin(true);
  // A range of its own: other engine tests in the same namespace use 30000+.
  t.prefs.saveText(pref_keys::kBeginPort, "41000");
  // Begin port 41000 with 5 ports gives rows 41000 to 41004, which puts kPort at index 1, the row
  // the asserts below read.
  t.prefs.saveText(pref_keys::kPortNum, "5");
  testing::FakeHost host;
  host.device = "";
  host.balance = 5;
  // host.rows is seeded from the session table so the host holds the same rows the bind updates.
  PortSessions sessions{host, t.prefs, testing::testHttp(30s)};
  host.rows = sessions.table().getPortForwardList();
  EventBus bus;
  SocketUDPUtils listener{t.prefs, bus, UdpListenerOptions{.port = 0}};
  LinuxS5ProxyPlugin plugin{ORVEX_REAL_ENGINE_PATH};
  EngineLifecycleOptions options;
  options.restoreDelay = 3600s;  // nothing to restore here
  // A short close delay keeps the stop after logout well inside the 30 s wait at the end.
  options.closeDelay = 50ms;
  EngineLifecycle lifecycle{host, t.prefs, sessions, plugin, listener, options};

  lifecycle.startProxy();
  EXPECT_EQ(host.device, *lanAddress);
  // 10234 is the control API port the plugin hands the engine; runUntil polls the accept check for
  // up to 30 s.
  ASSERT_TRUE(runUntil([&] { return testing::tcpAccepts(*lanAddress, 10234); }, 30s))
      << "the engine's control API did not come up on " << *lanAddress;

  auto line = someLine();
  ASSERT_TRUE(line.has_value());
  std::optional<bool> bound;
  // The records go as favourite, line, today; only the line is set, and isLoading is true.
  sessions.setPortSession(kPort, SetPortType::fromProxyList, {std::nullopt, line, std::nullopt}, true,
                          [&](bool ok) { bound = ok; });
  ASSERT_TRUE(runUntil([&] { return bound.has_value(); }, 60s));
  // On failure the host's recorded events show which feedback the bridge gave.
  ASSERT_EQ(bound, true) << ::testing::PrintToString(host.events());
  ASSERT_GE(host.rows.size(), 2u);
  EXPECT_EQ(host.rows[1].port, kPort);
  EXPECT_EQ(host.rows[1].bindIP, line->ip);
  // Type 1 marks a proxy-list binding; today and favourite bindings record 2 and 3 in the port
  // sessions tests.
  EXPECT_EQ(host.rows[1].type, 1);
  ASSERT_FALSE(host.todayList.empty());
  EXPECT_EQ(host.todayList[0].ip, line->ip);

  testing::EchoServer echo;
  const std::string payload = "bytes through the bridge";
  // A SOCKS5 client on 41001 at the LAN address asks for the echo server on loopback, so the
  // engine must relay the payload both ways.
  auto outcome = testing::socksEcho(*lanAddress, 41001, "127.0.0.1", echo.port(), payload);
  ASSERT_TRUE(outcome.ok) << outcome.failure;
  EXPECT_EQ(outcome.echoed, payload);

  sessions.freePort(kPort);
  // Freeing clears only the binding: row 1 keeps its port, as the next check shows.
  ASSERT_TRUE(runUntil([&] { return !host.rows[1].isUsed(); }, 30s));
  EXPECT_EQ(host.rows[1].port, kPort);
  // The same request as before must now fail, showing the engine itself dropped the binding and
  // not just the table.
  auto afterFree = testing::socksEcho(*lanAddress, 41001, "127.0.0.1", echo.port(), payload);
  EXPECT_FALSE(afterFree.ok) << "a freed port must not relay any more";

  lifecycle.stopForLogout();
  EXPECT_TRUE(runUntil([&] { return !testing::tcpAccepts(*lanAddress, 10234); }, 30s))
      << "the engine should stop after logout";
}

}  // namespace
}  // namespace orvex
