#pragma once
// Shared pieces of the bridge tests: a store in a temporary directory, a
// recording controller stand-in, and a scripted engine control API.
#include <glib.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http_test_support.hpp"
#include "orvex/bridge/engine_lifecycle.hpp"
#include "orvex/store/app_preferences.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"

namespace orvex {
// Readable failure output: rows as their stored JSON.
void PrintTo(const PortForwardModel& row, std::ostream* out);
}  // namespace orvex

namespace orvex::testing {

// Rows as stored JSON text: records do not compare equal after a store round
// trip (absent members come back as "" or lose "server_region"), their JSON does.
std::string asStored(const std::vector<PortForwardModel>& rows);
std::string asStored(const std::optional<std::vector<PortForwardModel>>& rows);

// A store of its own, with a fixed machine identifier.
struct TestPrefs {
  TempDir dir;
  PreferencesStore store{dir.path()};
  AppPreferences prefs{store, [] { return std::string("machine-1"); }};
};

// Records what the bridge does to the controller, in order, as
// "table", "today:<ip>", "balance", "reloadProxy", "reloadToday",
// "loginPage", "loggedIn:<flag>", "startFailed:<message>", and the feedback
// events of RecordingFeedback.
class FakeHost : public EngineLifecycleHost {
 public:
  std::vector<PortForwardModel> portForwardList() const override { return rows; }
  void setPortForwardList(std::vector<PortForwardModel> value) override {
    rows = std::move(value);
    log("table");
  }
  void insertTodayRecordAtFront(const TodayListModel& record) override {
    todayList.insert(todayList.begin(), record);
    log("today:" + record.ip);
  }
  void lowerBalanceAndRefresh() override {
    balance -= 1;
    log("balance");
  }
  void reloadProxyList() override { log("reloadProxy"); }
  void reloadTodayList() override { log("reloadToday"); }
  std::string deviceIp() const override { return device; }
  void setDeviceIp(const std::string& address) override { device = address; }
  UserFeedback& feedback() override { return recorder; }

  void showLoginPage() override { log("loginPage"); }
  void refreshBalance(std::function<void()> done) override {
    log("refreshBalance");
    done();
  }
  std::int64_t ipBalance() const override { return balance; }
  std::optional<std::string> effectiveTime() const override { return effective; }
  void setLoggedIn(bool flag) override {
    loggedIn = flag;
    log(std::string("loggedIn:") + (flag ? "true" : "false"));
  }
  void engineStartFailed(const std::string& message) override {
    loggedIn = false;
    log("startFailed:" + message);
  }

  // Host calls and feedback events merged in order.
  std::vector<std::string> events() const { return events_; }
  void clearEvents() { events_.clear(); }

  std::vector<PortForwardModel> rows;
  std::vector<TodayListModel> todayList;
  std::int64_t balance = 10;
  std::string device = "127.0.0.1";
  std::optional<std::string> effective;
  bool loggedIn = false;

 private:
  class MergingFeedback final : public UserFeedback {
   public:
    explicit MergingFeedback(FakeHost& host) : host_(host) {}
    void showLoading() override { host_.log("loading"); }
    void dismissLoading() override { host_.log("dismiss"); }
    void showToast(ToastKind kind, const std::string& text) override {
      host_.log(std::string(kind == ToastKind::Error ? "error: " : kind == ToastKind::Info ? "info: " : "success: ") +
                text);
    }

   private:
    FakeHost& host_;
  };
  void log(std::string event) { events_.push_back(std::move(event)); }

  std::vector<std::string> events_;
  MergingFeedback recorder{*this};
};

// The engine's control API on loopback: answers /api/set_port_session with
// the scrambled JSON the test chooses and the free paths with "ok".
class ScriptedEngine {
 public:
  // answerSetPort false: the test decides set_port_session answers through
  // server.setFallback.
  explicit ScriptedEngine(bool answerSetPort = true);
  // The scrambled body for the next set_port_session answers.
  void answerSetPort(const nlohmann::json& plainAnswer);
  void answerSetPortRaw(const std::string& body);
  void answerSetPortAfter(std::chrono::milliseconds delay, const nlohmann::json& plainAnswer);

  unsigned port() const { return server.port(); }
  ScriptedServer server;
};

std::shared_ptr<HttpRequest> testHttp(std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A line record as the service sends it.
LineModel sampleLine(const std::string& ip, const std::string& city = "Los Angeles");
TodayListModel sampleToday(const std::string& ip, std::int64_t bindTime);
FavoriteListModel sampleFavorite(const std::string& ip);

// A used table row bound to `ip`.
PortForwardModel usedRow(const std::string& port, const std::string& ip, std::int64_t type = 1);
PortForwardModel freeRow(const std::string& port);

}  // namespace orvex::testing
