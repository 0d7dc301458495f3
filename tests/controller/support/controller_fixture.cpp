/*
 * Supports the controller tests. The payload builders make JSON bodies in the shapes the scripted
 * servers return. SetUp builds a preference store in a temporary directory, an event bus, a UDP
 * listener, an engine plugin and a request repository that talks to two scripted loopback servers,
 * whose unscripted paths all reach one shared fallback. Tests script answers with answer or
 * timeOutThenAnswer, which the fallback reads under the same countsMutex_ the helpers take.
 * start() wires these pieces and a few stubs into a HomePageController and calls onInit, so any
 * seeding must come first; requestsTo, countRequests and waitForRequests then inspect what the
 * three servers recorded.
 */
#include "controller_fixture.hpp"

#include "orvex/http/http_request.hpp"
#include "orvex/http/request.hpp"

namespace orvex::testing {

json loginPayload(const std::string& username, const std::string& scrambledPwd, const std::string& session) {
  return {{"session_id", session},
          {"pay_desk_url", "https://pay.example.test/desk"},
          {"info", {{"email", username + "@example.test"}, {"username", username}, {"pwd", scrambledPwd}, {"ip_nums", 5}}}};
}

json linePayload(const std::string& ip, const std::string& sn) {
  return {{"ip", ip},      {"country", "US"},  {"state", "NY"},         {"city", "NewYork"},
          {"sn", sn.empty() ? "sn-" + ip : sn}, {"server", "127.0.0.1:47810"}, {"ping", "999"}};
}

// bind_time is numeric here, and tests pass times relative to clock_->nowSeconds() so the
// controller's age checks can be exercised.
json todayPayload(const std::string& ip, std::int64_t bindTime, const std::string& status) {
  return {{"sn", "sn-" + ip}, {"server", "127.0.0.1:47810"}, {"ip", ip},        {"bind_time", bindTime},
          {"country", "US"},   {"state", "NY"},                {"city", "NewYork"}, {"postal", "10001"},
          {"status", status},  {"ping", "999"}};
}

// Unlike todayPayload, bind_time is a string and there is no ping field.
json favoritePayload(const std::string& ip, const std::string& status) {
  return {{"sn", "sn-" + ip}, {"server", "127.0.0.1:47811"}, {"ip", ip},       {"bind_time", "1700000000"},
          {"country", "US"},   {"state", "NY"},                {"city", "NewYork"}, {"postal", "10001"},
          {"status", status}};
}

void ControllerTest::SetUp() {
  // The three scripted servers must be up; otherwise the assertion ends SetUp before anything is
  // built on their URLs.
  ASSERT_TRUE(service_.ok() && resource_.ok() && engine_.ok());
  // macroLocalIP is static, so a value set by an earlier test would otherwise still be visible
  // here.
  HomePageController::macroLocalIP.reset();
  store_ = std::make_unique<PreferencesStore>(dir_.path() + "/prefs");
  prefs_ = std::make_unique<AppPreferences>(*store_, [] { return std::string("machine-1"); });
  bus_ = std::make_unique<EventBus>();
  UdpListenerOptions udpOptions;
  // Port 0 lets the system choose a free port, so parallel or repeated runs don't collide.
  udpOptions.port = 0;
  udp_ = std::make_unique<SocketUDPUtils>(*prefs_, *bus_, udpOptions);
  // The library path is inside the temporary directory, and nothing in this fixture creates a file
  // there.
  plugin_ = std::make_unique<LinuxS5ProxyPlugin>(dir_.path() + "/no-engine-here.so");

  // Unscripted paths get a 404 with a plain-text body naming the path. Scripted ones get the
  // stored envelope, delayed to three receive time-outs while a time-out count remains. With times
  // = 1 the first request is held past the client's time-out and the second is answered at once.
  auto fallback = [this](const RecordedRequest& request) {
    ScriptedAnswer scripted;
    std::lock_guard lock(countsMutex_);
    auto late = lateAnswers_.find(request.path);
    if (late == lateAnswers_.end()) {
      scripted.status = 404;
      scripted.contentType = "text/plain";
      scripted.body = "no script for " + request.path;
      return scripted;
    }
    // operator[] inserts zero for a path never given a count, so such paths are answered without
    // delay.
    if (timeOutsLeft_[request.path] > 0) {
      --timeOutsLeft_[request.path];
      scripted.delay = kReceiveTimeout * 3;
    }
    scripted.body = late->second.dump();
    return scripted;
  };
  // Both servers share one fallback, so a path is scripted the same way whichever base URL the
  // repository sends it to.
  service_.setFallback(fallback);
  resource_.setFallback(fallback);

  HttpOptions options;
  // All three time-outs equal kReceiveTimeout, so the fallback's delay of three times that value
  // always outlasts them.
  options.connectTimeout = kReceiveTimeout;
  options.sendTimeout = kReceiveTimeout;
  options.receiveTimeout = kReceiveTimeout;
  auto http = std::make_shared<HttpRequest>(std::make_shared<FixedRequestContext>(), options);
  repository_ = std::make_shared<RequestRepository>(std::make_shared<Request>(http, feedback_), *prefs_, crypto_,
                                                    RepositoryEndpoints{service_.baseUrl(), resource_.baseUrl(),
                                                                        dir_.path() + "/asn.txt"});
}

void ControllerTest::TearDown() {
  // The controller is destroyed first and given a short settle so that work it left pending can
  // run out before the fixture's other members go.
  controller_.reset();
  settle(std::chrono::milliseconds(50));
}

// Most services are fixture members passed by pointer or shared pointer and must outlive the
// controller. translate returns the key unchanged, which is why tests compare toasts against the
// English keys.
HomePageController& ControllerTest::makeController() {
  AppServices services;
  services.preferences = prefs_.get();
  services.request = repository_;
  HttpOptions engineOptions;
  engineOptions.receiveTimeout = kReceiveTimeout;
  services.engineHttp = std::make_shared<HttpRequest>(std::make_shared<FixedRequestContext>(), engineOptions);
  services.feedback = feedback_;
  services.urlOpener = opener_;
  services.launchAtLogin = launchAtLogin_;
  services.networkMonitor = network_;
  services.scheduler = clock_;
  services.enginePlugin = plugin_.get();
  services.udpListener = udp_.get();
  services.eventBus = bus_.get();
  services.crypto = &crypto_;
  services.findDeviceIp = [] { return std::optional<std::string>("127.0.0.1"); };
  // nextPing_ is read on each call, so a test may change it after the controller is built.
  services.randomPing = [this] { return nextPing_; };
  services.translate = [](const std::string& key) { return key; };
  services.engineApiPort = engine_.port();
  services.engineOptions.restoreDelay = std::chrono::milliseconds(100);
  services.engineOptions.closeDelay = std::chrono::milliseconds(100);
  controller_ = std::make_unique<HomePageController>(std::move(services));
  // Each login-page request is counted so tests can tell an asked-for login from a restored one.
  controller_->showLoginRequested.connect([this] { ++loginPagesShown_; });
  return *controller_;
}

HomePageController& ControllerTest::start() {
  auto& controller = makeController();
  controller.onInit();
  return controller;
}

// The password is scrambled with the same crypto_ the controller uses, so the controller recovers
// the plain text, e.g. a stored "secret" is sent back as "secret".
void ControllerTest::storeLogin(const std::string& username, const std::string& password, bool isLogin) {
  auto model = LoginModel::fromJson(loginPayload(username, crypto_.encryptPayload(password)));
  ASSERT_TRUE(model);
  prefs_->saveLoginModel(*model);
  prefs_->saveIsLogin(isLogin);
}

// Replaces any earlier script for the path but leaves its time-out count untouched.
void ControllerTest::answer(const std::string& path, const json& envelope) {
  std::lock_guard lock(countsMutex_);
  lateAnswers_[path] = envelope;
}

void ControllerTest::timeOutThenAnswer(const std::string& path, int times, const json& envelope) {
  std::lock_guard lock(countsMutex_);
  timeOutsLeft_[path] = times;
  lateAnswers_[path] = envelope;
}

// Engine answers are registered directly on the engine server rather than through the fallback,
// with the body encrypted as plain text.
void ControllerTest::engineAnswers(const std::string& path, const json& body) {
  ScriptedAnswer scripted;
  scripted.contentType = "text/plain";
  scripted.body = crypto_.encryptPayload(body.dump());
  engine_.answer(path, scripted);
}

// check_update with code 2 and advert with code -1, each with null data, are the answers that the
// startup tests show hiding the update and promotion views.
void ControllerTest::answerStartupDefaults() {
  answer("/api/config", ok(json::object()));
  answer("/api/check_update", {{"code", 2}, {"msg", "latest"}, {"ret_data", nullptr}});
  answer("/api/advert", {{"code", -1}, {"msg", "none"}, {"ret_data", nullptr}});
  answer("/api/check_ip", ok({{"ip", "198.51.100.7"}}));
  answer("/api/get_ip_balance", ok({{"ip_num", 7}}));
  answer("/api/get_today_info", ok(json::array()));
  answer("/api/fetch_collect_ips", ok(json::array()));
  answer("/i/get_line_list", ok(json::array()));
  answer("/i/get_area_list", ok(json::array()));
  answer("/i/get_asn_list", ok(json::object()));
  answer("/api/logout", ok(nullptr));
  engineAnswers("/api/freed_proxy_port", {{"code", 0}});
}

// Results are grouped by server in the order service, resource, engine, so front() is the earliest
// request only within the first server that has one.
std::vector<RecordedRequest> ControllerTest::requestsTo(const std::string& path) const {
  std::vector<RecordedRequest> found;
  for (const auto* server : {&service_, &resource_, &engine_}) {
    for (auto& request : server->requests()) {
      if (request.path == path) found.push_back(request);
    }
  }
  return found;
}

std::size_t ControllerTest::countRequests(const std::string& path) const { return requestsTo(path).size(); }

// Succeeds once at least count requests are seen, so extra requests don't fail the wait.
bool ControllerTest::waitForRequests(const std::string& path, std::size_t count, std::chrono::milliseconds limit) {
  return runUntil([&] { return countRequests(path) >= count; }, limit);
}

// A missing field yields "<absent>", so a comparison fails with a readable value instead of an
// empty one.
std::string ControllerTest::field(const RecordedRequest& request, const std::string& name) const {
  for (const auto& [key, value] : request.form()) {
    if (key == name) return value;
  }
  return "<absent>";
}

}  // namespace orvex::testing
