// Start-up, the network sequence, the periodic refreshes and the
// configuration, update and promotion requests.
#include <chrono>

#include "orvex/bridge/api_history_list_event.hpp"
#include "orvex/common/logger.hpp"
#include "orvex/common/version.hpp"
#include "orvex/controller/home_page_controller.hpp"
#include "orvex/controller/isp_naming.hpp"
#include "orvex/http/net_error.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex {

using std::chrono::milliseconds;
using std::chrono::seconds;

void HomePageController::onInit() {
  BaseGetController::onInit();
  // 1. Connectivity: the monitor reports the current state from the loop,
  // so the steps below run first and the two sequences interleave only at
  // their waits, as with an asynchronous store.
  networkConnection_ =
      services_.networkMonitor->subscribe(guarded([this](Connectivity state) { onConnectivity(state); }));
  // 2. The proxy-list tab.
  ispProxyTopNavigationClick(1);
  // 3. Extraction link defaults.
  apiProxyFilter.update([](FilterModel& filter) {
    filter.port = "40000";
    filter.num = "1";
    filter.dataType = "txt";
  });
  homeSearchViewModel.apiPortController.set("10234");
  updateApiURL();
  // 4. The cached location catalogue.
  homeSearchViewModel.getLocalJsonFile();
  // 5. Settings page.
  homeSettingViewModel.launchAtLogin.set(services_.launchAtLogin->isEnabled());
  homeSettingViewModel.initializeSettings();
  // 6. Port table.
  portForwardList.set(portSessions_->table().getPortForwardList());
  // 7. Automatic refresh (an unreadable record counts as absent).
  AutoRefreshModel autoRefresh =
      preferences().getAutoRefreshModel().value_or(AutoRefreshModel{false, AutoRefreshModel::kDefaultRefreshTime});
  autoRefreshModel.set(autoRefresh);
  if (autoRefresh.isAutoRefresh) ispProxyBottomViewModel.startTimer(*this);
  ispProxyBottomViewModel.refreshTimeController.set(
      std::to_string(autoRefresh.refreshTime.value_or(AutoRefreshModel::kDefaultRefreshTime)));
  // 8. The stored today list without entries older than a day; the store
  // keeps them (nothing stored is rewritten here).
  if (auto stored = preferences().getTodayList()) {
    removeMoreThan24(*stored);
    todayList.set(std::move(*stored));
  }
  // 9.
  initEventBus();
}

void HomePageController::onConnectivity(Connectivity state) {
  if (state == Connectivity::none) {
    _cancelTimer();
    return;
  }
  initWithNetwork();
}

void HomePageController::initWithNetwork() {
  configRequest();
  checkIp();
  activePopupRequest();

  versionText.set(getPackageVersionNum());
  buildNumber.set(getPackageBuildNum());
  checkUpdateRequest();
  Logger::write("---version-----" + versionText.get());
  Logger::write("---buildNum-----" + buildNumber.get());

  deviceIp.set(services_.findDeviceIp().value_or(""));

  if (networkSequenceRan_) return;
  networkSequenceRan_ = true;
  if (!macroLocalIP) macroLocalIP = deviceIp.get();
  restoreStoredLogin();
}

void HomePageController::restoreStoredLogin() {
  auto stored = preferences().getLoginModel();
  if (!stored) {
    isLogin.set(false);
    preferences().saveIsLogin(false);
    showLoginPage();
    return;
  }
  loginModel.set(*stored);
  const LoginInfoModel info = stored->info.value_or(LoginInfoModel{});
  emailController.set(info.username);
  // A stored password that does not unscramble leaves the field empty; the
  // sign-in then fails with the service's message instead of sending junk.
  passwordController.set(services_.crypto->decryptPayload(info.pwd).value_or(""));
  isLogin.set(preferences().getIsLogin());
  login();
}

void HomePageController::configRequest() {
  requests().configRequest(
      guarded(
          [this](const ConfigModel& config) {
            configModel.set(config);
            _startTimer();
          }),
      guarded(
          [this](int code, const std::string&) {
            if (code == kConnectionTimedOut) configRequest();
          }));
}

void HomePageController::checkUpdateRequest() {
  requests().checkUpdateRequest(
      guarded(
          [this](const std::optional<UpdateModel>& update) {
            if (!update) {
              showUpdateView.set(false);
              return;
            }
            updateModel.set(*update);
            showUpdateView.set(true);
          }),
      guarded(
          [this](int code, const std::string&) {
            if (code == kConnectionTimedOut) checkUpdateRequest();
          }));
}

void HomePageController::activePopupRequest() {
  requests().popupRequest(
      guarded(
          [this](const std::optional<PopupModel>& popup) {
            if (!popup) {
              showActivePopup.set(false);
              return;
            }
            popupModel.set(*popup);
            showActivePopup.set(true);
          }),
      guarded(
          [this](int code, const std::string&) {
            if (code == kConnectionTimedOut) activePopupRequest();
          }));
}

void HomePageController::_startTimer() {
  if (!isLogin.get()) return;
  _cancelTimer();
  const ConfigModel& config = configModel.get();
  // A period of zero or less would spin; such a value starts no refresh.
  if (config.flushCountry && *config.flushCountry > 0) {
    timer = scheduler().every(seconds(*config.flushCountry), guarded([this] { refreshCatalogue(); }));
  } else if (config.flushCountry) {
    Logger::write("flush_country " + std::to_string(*config.flushCountry) + " starts no refresh", true);
  }
  if (config.flushToday && *config.flushToday > 0) {
    todayTimer =
        scheduler().every(seconds(*config.flushToday), guarded([this] { getTodayListRequest(0); }));
  } else if (config.flushToday) {
    Logger::write("flush_today " + std::to_string(*config.flushToday) + " starts no refresh", true);
  }
}

void HomePageController::_cancelTimer() {
  timer.disconnect();
  timer = {};
  todayTimer.disconnect();
  todayTimer = {};
}

void HomePageController::refreshCatalogue() {
  requests().getCountryListRequest(guarded([this] { homeSearchViewModel.getLocalJsonFile(); }));
  fetchIspCatalogue();
  getLineListRequest(proxyListFilter.get());
}

void HomePageController::fetchIspCatalogue() {
  requests().getIspListRequest(guarded(
      [this](const IspListResult& result) {
        getDataByIsolate(result, guarded([this](AnswerJson named) {
                           preferences().saveText(pref_keys::kIspJson, named.dump());
                           homeSearchViewModel.getLocalJsonFile();
                         }));
      }));
}

void HomePageController::initEventBus() {
  apiHistorySubscription_ = services_.eventBus->on<ApiHistoryListEvent>(guarded([this](const ApiHistoryListEvent&) {
    apiHistoryList.set(preferences().getApiHistoryList().value_or(std::vector<TodayListModel>{}));
    later(milliseconds(3000), [this] { getIpsNumber(); });
  }));
}

void HomePageController::updateUserData() {
  requests().getCountryListRequest(guarded([this] { homeSearchViewModel.getLocalJsonFile(); }));
  fetchIspCatalogue();
  getLineListRequest(proxyListFilter.get(), true);
  getTodayListRequest(0);
  getCollectListRequest();
}

void HomePageController::later(milliseconds delay, std::function<void()> work) {
  // Finished delays leave disconnected handles behind; drop them as we go.
  std::erase_if(pendingDelays_, [](const sigc::connection& c) { return !c.connected(); });
  pendingDelays_.push_back(scheduler().after(delay, guarded(std::move(work))));
}

}  // namespace orvex
