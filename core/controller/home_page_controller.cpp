/*
 * Builds the home page controller from an AppServices bundle whose empty slots are filled with
 * process-wide defaults, then wires up the engine bridge. An inner EngineHost adapts the
 * controller's observable fields and request methods to the EngineLifecycleHost interface.
 * PortSessions and EngineLifecycle are both built against that host, and EngineLifecycle also
 * holds the port sessions. The destructor cuts signal connections, the timer and pending delays
 * before the members go away.
 */
#include "orvex/controller/home_page_controller.hpp"

#include <random>

#include "orvex/common/logger.hpp"
#include "orvex/controller/initial_binding.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "orvex/store/device_info.hpp"

namespace orvex {

// Static, so every controller instance shares it; once set, recordMacroLocalIp returns early and
// does not read the device address again.
std::optional<std::string> HomePageController::macroLocalIP;

namespace {

// Fills each unset dependency. The order matters where later defaults use earlier ones: the
// request repository needs preferences and feedback, and the engine options copy the final
// findDeviceIp and crypto.
AppServices withDefaults(AppServices services) {
  if (services.preferences == nullptr) services.preferences = &AppPreferences::shared();
  if (!services.feedback) services.feedback = std::make_shared<NullUserFeedback>();
  if (!services.request) services.request = makeRequestRepository(*services.preferences, services.feedback, "");
  if (!services.engineHttp) services.engineHttp = makeEngineTransport(*services.preferences);
  if (!services.urlOpener) services.urlOpener = std::make_shared<GioUrlOpener>();
  if (!services.networkMonitor) services.networkMonitor = std::make_shared<GioNetworkMonitor>();
  if (!services.scheduler) services.scheduler = std::make_shared<MainLoopScheduler>();
  if (!services.launchAtLogin) services.launchAtLogin = std::make_shared<InMemoryLaunchAtLogin>();
  if (services.enginePlugin == nullptr) services.enginePlugin = &LinuxS5ProxyPlugin::instance();
  if (services.udpListener == nullptr) services.udpListener = &SocketUDPUtils::instance();
  if (services.eventBus == nullptr) services.eventBus = &EventBus::shared();
  if (services.crypto == nullptr) services.crypto = &CryptoUtils::fromSettings();
  if (!services.findDeviceIp) services.findDeviceIp = [] { return getDeviceIP(); };
  // One generator is made per call and shared through the lambda's capture; each call yields an
  // int from 30 to 98 inclusive.
  if (!services.randomPing) {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    services.randomPing = [engine] { return std::uniform_int_distribution<int>(30, 98)(*engine); };
  }
  if (!services.translate) services.translate = [](const std::string& key) { return tr(key); };
  if (!services.engineOptions.findDeviceIp) services.engineOptions.findDeviceIp = services.findDeviceIp;
  if (services.engineOptions.crypto == nullptr) services.engineOptions.crypto = services.crypto;
  return services;
}

// The view-model initialisers receive the raw services rather than services_, so this repeats the
// preferences fallback that withDefaults applies.
AppPreferences& preferencesOf(const AppServices& services) {
  return services.preferences != nullptr ? *services.preferences : AppPreferences::shared();
}

}  // namespace

// What the engine bridge reads and changes on the controller.
class HomePageController::EngineHost final : public EngineLifecycleHost {
 public:
  explicit EngineHost(HomePageController& owner) : owner_(owner) {}

  std::vector<PortForwardModel> portForwardList() const override { return owner_.portForwardList.get(); }
  void setPortForwardList(std::vector<PortForwardModel> rows) override { owner_.portForwardList.set(std::move(rows)); }
  void insertTodayRecordAtFront(const TodayListModel& record) override {
    owner_.todayList.update([&](std::vector<TodayListModel>& list) { list.insert(list.begin(), record); });
  }
  // Deducts one locally so readers see the drop at once, then asks the service for the balance.
  void lowerBalanceAndRefresh() override {
    owner_.ipBalance.set(owner_.ipBalance.get() - 1);
    owner_.getIpsNumber();
  }
  void reloadProxyList() override { owner_.getLineListRequest(owner_.proxyListFilter.get()); }
  void reloadTodayList() override { owner_.getTodayListRequest(0); }
  std::string deviceIp() const override { return owner_.deviceIp.get(); }
  void setDeviceIp(const std::string& address) override { owner_.deviceIp.set(address); }
  UserFeedback& feedback() override { return owner_.feedback(); }
  void showLoginPage() override { owner_.showLoginPage(); }
  // done runs from getIpsNumber's completion whatever balance arrives; when signed out, that
  // completion is called immediately with 0.
  void refreshBalance(std::function<void()> done) override {
    owner_.getIpsNumber(false, [done = std::move(done)](std::optional<std::int64_t>) {
      if (done) done();
    });
  }
  std::int64_t ipBalance() const override { return owner_.ipBalance.get(); }
  std::optional<std::string> effectiveTime() const override { return owner_.configModel.get().effectiveTime; }
  void setLoggedIn(bool loggedIn) override { owner_.loggedIn = loggedIn; }
  // Clears loggedIn so that a later sign-in (afterSignIn checks it) starts the proxy again.
  void engineStartFailed(const std::string& message) override {
    Logger::write("engine start failed: " + message, true);
    owner_.loggedIn = false;
    owner_.feedback().showToast(ToastKind::Error, message);
  }

 private:
  HomePageController& owner_;
};

// The base gets a lambda rather than the repository, so it reads services_.request at each call.
HomePageController::HomePageController(AppServices services)
    : BaseGetController([this] { return services_.request; }),
      homeSearchViewModel(preferencesOf(services)),
      homeSettingViewModel(preferencesOf(services)),
      services_(withDefaults(std::move(services))) {
  // Created in this order because each later object holds references to the earlier ones and to
  // services_.
  engineHost_ = std::make_unique<EngineHost>(*this);
  PortSessionOptions portOptions;
  portOptions.apiPort = services_.engineApiPort;
  // The scheduler is captured by shared_ptr, so the port sessions' clock keeps it alive.
  portOptions.now = [scheduler = services_.scheduler] { return scheduler->nowSeconds(); };
  portOptions.findDeviceIp = services_.findDeviceIp;
  portOptions.crypto = services_.crypto;
  portSessions_ = std::make_unique<PortSessions>(*engineHost_, *services_.preferences, services_.engineHttp,
                                                 std::move(portOptions));
  engineLifecycle_ = std::make_unique<EngineLifecycle>(*engineHost_, *services_.preferences, *portSessions_,
                                                       *services_.enginePlugin, *services_.udpListener,
                                                       services_.engineOptions);
}

// Connections, the timer and delays are cut first so that no callback reaches the controller while
// its members are destroyed.
HomePageController::~HomePageController() {
  networkConnection_.disconnect();
  _cancelTimer();
  for (auto& delay : pendingDelays_) delay.disconnect();
  apiHistorySubscription_.reset();
}

}  // namespace orvex
