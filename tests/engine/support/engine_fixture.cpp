/*
 * Support for the engine tests. It loads the engine's shared library once per process and builds a
 * shared world of a scripted service, two exits and an echo server. It also gives each test
 * helpers to start and stop the engine and to talk to its control and SOCKS ports. World::get()
 * has to run before the engine first starts, because the environment it sets is read at that
 * point; EngineTest::SetUp calls it before any test can start the engine, and puts the shared
 * fakes back into a known state.
 */
#include "engine_fixture.hpp"

#include <dlfcn.h>
#include <httplib.h>

#include <cstdlib>
#include <orvex/common/crypto_utils.hpp>

#include "test_sockets.hpp"

namespace orvex::engine::test {

EngineLibrary& EngineLibrary::get() {
  static EngineLibrary library = [] {
    EngineLibrary loaded;
    // RTLD_NOW resolves every symbol at load time; on failure both pointers stay null and
    // EngineTest::SetUp reports it. The handle is never closed, so the pointers stay valid for the
    // whole process.
    void* handle = dlopen(ORVEX_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return loaded;
    loaded.init = reinterpret_cast<InitFn>(dlsym(handle, "InitS5Config"));
    loaded.reset = reinterpret_cast<ResetFn>(dlsym(handle, "ResetS5Config"));
    return loaded;
  }();
  return library;
}

World& World::get() {
  // Built on first call and kept for the whole process. Each line points at its own exit, so a
  // bind of kLineA gives credentials that only exitA learns.
  static World world = [] {
    World w;
    w.service = std::make_unique<FakeService>(kUser, kPassword);
    w.exitA = std::make_unique<FakeExit>("u-a", "secret-a");
    w.exitB = std::make_unique<FakeExit>("u-b", "secret-b");
    w.echo = std::make_unique<EchoServer>();
    w.service->addLine({kLineA, "127.0.0.1:" + std::to_string(w.exitA->port()), "203.0.113.10", "US", "NewYork",
                        "NewYork", "10001", "AS1"},
                       w.exitA.get());
    w.service->addLine({kLineB, "127.0.0.1:" + std::to_string(w.exitB->port()), "203.0.113.20", "US", "Texas",
                        "Austin", "73301", "AS2"},
                       w.exitB.get());
    // The engine reads these once, at its first start.
    setenv("ORVEX_SETTINGS_FILE", "/nonexistent/orvex-settings.ini", 1);
    setenv("ORVEX_SERVICE_API_URL", w.service->baseUrl().c_str(), 1);
    setenv("ORVEX_RESOURCE_API_URL", w.service->baseUrl().c_str(), 1);
    // Overwrite flag 0 keeps a timeout already set in the environment, unlike the URLs above,
    // which are always replaced.
    setenv("ORVEX_ENGINE_HANDSHAKE_TIMEOUT_MS", "1500", 0);
    setenv("ORVEX_ENGINE_SERVICE_TIMEOUT_MS", "3000", 0);
    return w;
  }();
  return world;
}

void EngineTest::SetUp() {
  ASSERT_NE(EngineLibrary::get().init, nullptr) << "engine library not loadable: " << ORVEX_ENGINE_LIBRARY;
  World::get();
  // The world outlives each test, so every setting a test may change is reset here: exits back to
  // normal, balance 100, both lines online, no garbage answer and no recorded binds.
  World::get().exitA->setMode(FakeExit::Mode::Normal);
  World::get().exitB->setMode(FakeExit::Mode::Normal);
  World::get().service->setBalance(100);
  World::get().service->setLineOnline(kLineA, true);
  World::get().service->setLineOnline(kLineB, true);
  World::get().service->setGarbageAnswer("");
  World::get().service->clearBinds();
}

void EngineTest::TearDown() { stopEngine(); }

void EngineTest::startEngine(const std::string& lan) {
  controlPort_ = freeTcpPort();
  reportPort_ = freeTcpPort();
  controlHost_ = lan.empty() ? "127.0.0.1" : lan;
  EngineLibrary::get().init(kUser, kPassword, kMachineId, 30000, 50, controlPort_, 0, lan.c_str(), reportPort_, "", 0,
                            10, 0);
  running_ = true;
}

void EngineTest::stopEngine() {
  // Does nothing when the engine is not running, so TearDown can call it after a test that already
  // stopped the engine.
  if (!running_) return;
  EngineLibrary::get().reset();
  running_ = false;
}

HttpAnswer EngineTest::post(const std::string& path, const std::string& form) {
  httplib::Client client(controlHost_, controlPort_);
  client.set_read_timeout(10, 0);
  const auto result = client.Post(path.c_str(), form, "application/x-www-form-urlencoded;charset=utf-8");
  // No response yields status 0 and an empty body.
  if (!result) return {};
  return {result->status, result->body};
}

HttpAnswer EngineTest::get(const std::string& pathAndQuery) {
  httplib::Client client(controlHost_, controlPort_);
  client.set_read_timeout(10, 0);
  const auto result = client.Get(pathAndQuery.c_str());
  if (!result) return {};
  return {result->status, result->body};
}

nlohmann::json EngineTest::setPortSession(std::uint16_t port, const std::string& sn, const std::string& userOverride) {
  const auto& crypto = CryptoUtils::fromSettings();
  // userOverride lets a test send another account's name; session_id is the MD5 of the same
  // machine id given at init.
  const httplib::Params form{{"user_session", crypto.encryptPayload(userOverride.empty() ? kUser : userOverride)},
                             {"area", "US-NewYork-NewYork"},
                             {"sn", sn},
                             {"server", "127.0.0.1:1"},
                             {"client_ip", "203.0.113.10"},
                             {"port", std::to_string(port)},
                             {"session_id", CryptoUtils::md5String(kMachineId)},
                             {"region", "0"}};
  const auto answer = post("/api/set_port_session", httplib::detail::params_to_query_str(form));
  const auto plain = crypto.decryptPayload(answer.body);
  // An answer that does not decrypt comes back as {unreadable: body}; bad JSON after decryption
  // gives a discarded value, because parse is called without exceptions.
  if (!plain) return nlohmann::json{{"unreadable", answer.body}};
  return nlohmann::json::parse(*plain, nullptr, false);
}

int EngineTest::openRelayed(std::uint16_t port, int* replyCode) {
  int fd = connectTcp("127.0.0.1", port);
  if (fd < 0) return -1;
  // A CONNECT by IPv4 to the echo server; replyCode receives the SOCKS reply code.
  const int code = socksConnect(fd, {SocksTarget::Ipv4, "127.0.0.1", World::get().echo->port()});
  if (replyCode != nullptr) *replyCode = code;
  if (code != 0) closeFd(fd);
  return fd;
}

}  // namespace orvex::engine::test
