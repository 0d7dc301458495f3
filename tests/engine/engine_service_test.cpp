// The engine against the real reference service: its bind endpoint, line
// search and exit nodes, over HTTPS with the service's own CA.
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <orvex/common/crypto_utils.hpp>

#include "admin_cli.hpp"
#include "engine_fixture.hpp"
#include "service_app.hpp"
#include "test_sockets.hpp"

namespace orvex::engine::test {
namespace {

using nlohmann::json;

constexpr const char* kEmail = "engine-it@example.test";
constexpr const char* kSecret = "engine-it-secret";

// One real service, its data directory and an echo target are shared by the whole suite, while
// each test starts and resets its own engine. All tests use one account and its balance, so the
// test that empties the balance sets it back afterwards.
class EngineWithServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the path of the created
    // directory.
    char pattern[] = "/tmp/orvex-engine-service-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dataDir_ = pattern;
    service::ServiceOptions options;
    options.dataDir = dataDir_;
    // Port 0 for every listener lets the app pick free ports; servicePort() and resourcePort() are
    // read back below to build the engine's URLs.
    options.servicePort = 0;
    options.resourcePort = 0;
    options.exitPorts = {0, 0, 0, 0};
    options.poolSize = 500;
    options.poolDataDir = ORVEX_SERVICE_DATA_DIR;
    options.publicUrl = "https://127.0.0.1:0";
    options.hashIterations = 1000;
    options.httpThreads = 8;
    options.quiet = true;
    app_ = new service::ServiceApp(options);
    std::string error;
    ASSERT_TRUE(app_->start(&error)) << error;
    // The account used by every test starts with a balance of 3, created through the admin command
    // on the same data directory.
    ASSERT_EQ(service::runAdmin({"--data-dir", dataDir_, "--hash-iterations", "1000", "create-account", kEmail,
                                 "--password", kSecret, "--balance", "3"}),
              0);
    // The engine reads its settings once, at its first start in this process.
    setenv("ORVEX_SETTINGS_FILE", "/nonexistent/orvex-settings.ini", 1);
    setenv("ORVEX_SERVICE_API_URL", ("https://127.0.0.1:" + std::to_string(app_->servicePort())).c_str(), 1);
    setenv("ORVEX_RESOURCE_API_URL", ("https://127.0.0.1:" + std::to_string(app_->resourcePort())).c_str(), 1);
    // Points the engine at the service's own CA for its HTTPS calls.
    setenv("ORVEX_EXTRA_CA_FILE", app_->caPath().c_str(), 1);
    echo_ = new EchoServer();
  }
  static void TearDownTestSuite() {
    // The echo server goes first, then the service is stopped before it is deleted; remove_all
    // takes an error_code so that a failed cleanup does not throw.
    delete echo_;
    if (app_ != nullptr) app_->stop();
    delete app_;
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  void SetUp() override {
    ASSERT_NE(EngineLibrary::get().init, nullptr);
    // Each test gets a fresh control port for this init, and TearDown resets the engine after the
    // test.
    controlPort_ = freeTcpPort();
    EngineLibrary::get().init(kEmail, kSecret, kMachineId, 30000, 50, controlPort_, 0, "127.0.0.1", freeTcpPort(), "",
                              0, 3, 0);
  }
  void TearDown() override { EngineLibrary::get().reset(); }

  // Lines of the pool, asked from the resource API as the client would.
  std::vector<std::string> someLines(int count) {
    // The service certificate is checked against the CA the app wrote, so this also exercises the
    // resource API's TLS setup.
    httplib::SSLClient client("127.0.0.1", app_->resourcePort());
    client.set_ca_cert_path(app_->caPath().c_str());
    client.enable_server_certificate_verification(true);
    const auto& crypto = CryptoUtils::fromSettings();
    // Account fields are sent encrypted with the settings' crypto; num is the number of lines
    // asked for.
    const auto result = client.Post("/i/get_line_list", httplib::Params{{"user", crypto.encryptPayload(kEmail)},
                                                                        {"pwd", crypto.encryptPayload(kSecret)},
                                                                        {"num", std::to_string(count)}});
    std::vector<std::string> sns;
    // A failed request gives an empty list, which the tests then turn into an assertion failure.
    if (!result) return sns;
    const json body = json::parse(result->body, nullptr, false);
    // The list is taken from ret_data when present and from data otherwise; a line without an sn
    // contributes an empty string.
    const json& list = body.contains("ret_data") ? body["ret_data"] : body["data"];
    for (const auto& line : list) sns.push_back(line.value("sn", ""));
    return sns;
  }

  json setPortSession(std::uint16_t port, const std::string& sn) {
    const auto& crypto = CryptoUtils::fromSettings();
    httplib::Client client("127.0.0.1", controlPort_);
    // The answer carries the service's verdict, so the read timeout leaves room for the engine's
    // own call to the service.
    client.set_read_timeout(20, 0);
    const auto result = client.Post("/api/set_port_session",
                                    httplib::Params{{"user_session", crypto.encryptPayload(kEmail)},
                                                    {"area", "x"},
                                                    {"sn", sn},
                                                    {"server", ""},
                                                    {"client_ip", ""},
                                                    {"port", std::to_string(port)},
                                                    {"session_id", CryptoUtils::md5String(kMachineId)},
                                                    {"region", "0"}});
    // No answer at all, or an answer that does not decrypt, is still folded into JSON, so
    // value("code", -1) reads -1 and dump() shows the cause.
    if (!result) return json{{"unanswered", true}};
    const auto plain = crypto.decryptPayload(result->body);
    return plain ? json::parse(*plain, nullptr, false) : json{{"unreadable", result->body}};
  }

  static bool relays(std::uint16_t port) {
    int fd = connectTcp("127.0.0.1", port);
    if (fd < 0) return false;
    // Sends a CONNECT by domain name to the echo server and expects the 16-byte message back
    // unchanged, so a true result means data crossed the bound port, the exit and the echo server.
    bool ok = socksConnect(fd, {SocksTarget::Domain, "localhost", echo_->port()}) == 0 && sendAll(fd, "through the exit") &&
              recvExact(fd, 16).value_or("") == "through the exit";
    closeFd(fd);
    return ok;
  }

  // The static members are set in SetUpTestSuite and live until TearDownTestSuite; controlPort_ is
  // set again for each test.
  static inline service::ServiceApp* app_ = nullptr;
  static inline EchoServer* echo_ = nullptr;
  static inline std::string dataDir_;
  std::uint16_t controlPort_ = 0;
};

TEST_F(EngineWithServiceTest, BoundPortRelaysThroughTheServiceExit) {
  const auto lines = someLines(2);
  ASSERT_FALSE(lines.empty());
  const json answer = setPortSession(testPort(41), lines[0]);
  ASSERT_EQ(answer.value("code", -1), 0) << answer.dump();
  EXPECT_TRUE(relays(testPort(41)));
  // Binding the same line again within a day is free and still works.
  ASSERT_EQ(setPortSession(testPort(42), lines[0]).value("code", -1), 0);
  EXPECT_TRUE(relays(testPort(42)));
  // An sn the service does not know must come back with code 4.
  EXPECT_EQ(setPortSession(testPort(43), "no-such-line").value("code", -1), 4);
}

TEST_F(EngineWithServiceTest, ExtractionLinkBindsAndRelays) {
  httplib::Client client("127.0.0.1", controlPort_);
  client.set_read_timeout(20, 0);
  // Asks the control API for one line, with every filter left random and the whole IPv4 range
  // allowed, bound to the given port and returned as text.
  const auto result = client.Get("/api/batch_get_ip?num=1&country=random&state=random&city=random&isp=random"
                                 "&zip=random&t=txt&port=" + std::to_string(testPort(60)) + "&startip=0.0.0.0&endip=255.255.255.255");
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200) << result->body;
  EXPECT_EQ(result->body.rfind("127.0.0.1:" + std::to_string(testPort(60)), 0), 0u) << result->body;
  EXPECT_TRUE(relays(testPort(60)));
}

TEST_F(EngineWithServiceTest, EmptyBalanceIsRefusedWithTheServiceMessage) {
  // A balance of 0 makes the next charged bind fail; the balance is set back to 3 at the end for
  // the other tests.
  ASSERT_EQ(service::runAdmin({"--data-dir", dataDir_, "--hash-iterations", "1000", "set-balance", kEmail, "0"}), 0);
  const auto lines = someLines(50);
  // Asking for more than 10 lines and binding the last one keeps clear of lines[0], which the
  // other tests bind.
  ASSERT_GT(lines.size(), 10u);
  // A line this account never extracted costs one IP, which it no longer has.
  const json answer = setPortSession(testPort(44), lines.back());
  // Code 10 and its message are expected to pass through from the service unchanged.
  EXPECT_EQ(answer.value("code", -1), 10) << answer.dump();
  EXPECT_EQ(answer.value("msg", ""), "Your IP number has been used up, please renew.");
  // A refused bind must leave the port closed, so a short connect attempt has to fail.
  EXPECT_LT(connectTcp("127.0.0.1", testPort(44), 300), 0);
  ASSERT_EQ(service::runAdmin({"--data-dir", dataDir_, "--hash-iterations", "1000", "set-balance", kEmail, "3"}), 0);
}

}  // namespace
}  // namespace orvex::engine::test
