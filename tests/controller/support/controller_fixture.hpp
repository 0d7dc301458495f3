#pragma once
// A controller wired to scripted loopback servers (service API, resource API
// and the engine's control API), a store on a temporary directory, a manual
// clock, a scripted network monitor and recording platform services.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "http_test_support.hpp"
#include "manual_scheduler.hpp"
#include "orvex/bridge/event_bus.hpp"
#include "orvex/bridge/linux_s5_proxy_plugin.hpp"
#include "orvex/bridge/socket_udp_utils.hpp"
#include "orvex/common/crypto_utils.hpp"
#include "orvex/controller/home_page_controller.hpp"
#include "orvex/http/request_repository.hpp"
#include "orvex/store/app_preferences.hpp"
#include "orvex/store/preferences_store.hpp"
#include "scripted_network_monitor.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"

namespace orvex::testing {

using nlohmann::json;

class RecordingUrlOpener final : public UrlOpener {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// Envelope helpers.
inline json ok(json payload) { return {{"code", 0}, {"msg", "ok"}, {"ret_data", std::move(payload)}}; }
inline json failure(int code, const std::string& message) {
  return {{"code", code}, {"msg", message}, {"ret_data", nullptr}};
}

json loginPayload(const std::string& username, const std::string& scrambledPwd, const std::string& session = "s-1");
json linePayload(const std::string& ip, const std::string& sn = "");
json todayPayload(const std::string& ip, std::int64_t bindTime, const std::string& status = "Online");
json favoritePayload(const std::string& ip, const std::string& status);

class ControllerTest : public ::testing::Test {
 protected:
  static constexpr std::chrono::milliseconds kReceiveTimeout{1200};

  void SetUp() override;
  void TearDown() override;

  // Builds the controller; tests prepare the store and the servers first.
  HomePageController& makeController();
  // makeController() and onInit().
  HomePageController& start();

  // Stores a signed-in account whose password unscrambles to `password`.
  void storeLogin(const std::string& username, const std::string& password, bool isLogin = true);

  // Scripted answers (replacing earlier ones for the path). Every path
  // answers on both servers, so a call to the wrong base still completes.
  void answer(const std::string& path, const json& envelope);
  // The first `times` requests to `path` time out, later ones get `envelope`.
  void timeOutThenAnswer(const std::string& path, int times, const json& envelope);
  // Engine control API: the scrambled JSON body the engine would send.
  void engineAnswers(const std::string& path, const json& body);
  // The usual answers of a start-up (config without refresh periods, no
  // update, no promotion, an address, empty lists).
  void answerStartupDefaults();

  std::vector<RecordedRequest> requestsTo(const std::string& path) const;
  std::size_t countRequests(const std::string& path) const;
  bool waitForRequests(const std::string& path, std::size_t count,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Lets pending answers and queued callbacks run.
  void settle(std::chrono::milliseconds span = std::chrono::milliseconds(200)) { runFor(span); }
  std::string field(const RecordedRequest& request, const std::string& name) const;

  TempDir dir_;
  ScriptedServer service_;
  ScriptedServer resource_;
  ScriptedServer engine_;
  std::unique_ptr<PreferencesStore> store_;
  std::unique_ptr<AppPreferences> prefs_;
  CryptoUtils crypto_{"4073925816402", "quillmoss.zed"};
  std::shared_ptr<RecordingFeedback> feedback_ = std::make_shared<RecordingFeedback>();
  std::shared_ptr<RecordingUrlOpener> opener_ = std::make_shared<RecordingUrlOpener>();
  std::shared_ptr<InMemoryLaunchAtLogin> launchAtLogin_ = std::make_shared<InMemoryLaunchAtLogin>();
  std::shared_ptr<ManualScheduler> clock_ = std::make_shared<ManualScheduler>();
  std::shared_ptr<ScriptedNetworkMonitor> network_ = std::make_shared<ScriptedNetworkMonitor>();
  std::unique_ptr<EventBus> bus_;
  std::unique_ptr<SocketUDPUtils> udp_;
  std::unique_ptr<LinuxS5ProxyPlugin> plugin_;
  std::shared_ptr<RequestRepository> repository_;
  std::unique_ptr<HomePageController> controller_;
  int nextPing_ = 30;
  int loginPagesShown_ = 0;

 private:
  mutable std::mutex countsMutex_;
  std::map<std::string, int> timeOutsLeft_;
  std::map<std::string, json> lateAnswers_;
};

}  // namespace orvex::testing
