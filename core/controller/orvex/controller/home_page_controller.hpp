#pragma once
// HomePageController: the one object that holds the running client's state.
//
// Screens read its observable fields (they redraw what reads a field when a
// new value is set) and change state only through its operations. Created
// once (InitialBinding), it runs its start-up sequence in onInit() and lives
// until the process ends.
//
//   orvex::AppServices services{...};
//   orvex::HomePageController controller{std::move(services)};
//   controller.onInit();
//   controller.isLogin.watch([&] { redrawAccountButton(); });
//   controller.showLoginRequested.connect([&] { openLoginDialog(); });
#include <sigc++/sigc++.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvex/bridge/engine_lifecycle.hpp"
#include "orvex/bridge/event_bus.hpp"
#include "orvex/bridge/port_sessions.hpp"
#include "orvex/common/observable.hpp"
#include "orvex/controller/app_services.hpp"
#include "orvex/controller/base_get_controller.hpp"
#include "orvex/controller/feedback_view_model.hpp"
#include "orvex/controller/home_search_view_model.hpp"
#include "orvex/controller/home_setting_view_model.hpp"
#include "orvex/controller/ip_menu.hpp"
#include "orvex/controller/isp_proxy_view_models.hpp"
#include "orvex/controller/left_navigation_view_model.hpp"
#include "orvex/controller/list_sort_view_models.hpp"
#include "orvex/controller/login_view_model.hpp"
#include "orvex/controller/text_controller.hpp"
#include "orvex/controller/top_navigation_view_models.hpp"
#include "orvex/records/records.hpp"

namespace orvex {

class HomePageController : public BaseGetController, public sigc::trackable {
 public:
  explicit HomePageController(AppServices services);
  ~HomePageController() override;
  HomePageController(const HomePageController&) = delete;
  HomePageController& operator=(const HomePageController&) = delete;

  // ---- Sub-models
  LeftNavigationViewModel leftNavigationViewModel;
  HomeSearchViewModel homeSearchViewModel;
  HomeSettingViewModel homeSettingViewModel;
  FeedbackViewModel feedbackViewModel;
  LoginViewModel loginViewModel;
  IspProxyTopNavigationViewModel ispProxyTopNavigationViewModel;
  ApiProxyTopNavigationViewModel apiProxyTopNavigationViewModel;
  ProxyListSortViewModel proxyListSortViewModel;
  TodayListSortViewModel todayListSortViewModel;
  FavoriteListSortViewModel favoriteListSortViewModel;
  IspProxyBottomViewModel ispProxyBottomViewModel;
  IspProxyFilterViewModel ispProxyFilterViewModel;

  // ---- Observable fields
  Observable<ConfigModel> configModel;
  Observable<UpdateModel> updateModel;
  Observable<PopupModel> popupModel;
  Observable<LoginModel> loginModel;
  Observable<FilterModel> proxyListFilter;
  Observable<FilterModel> todayListFilter;
  Observable<FilterModel> favoriteListFilter;
  Observable<FilterModel> apiProxyFilter;
  Observable<AutoRefreshModel> autoRefreshModel{AutoRefreshModel{false, AutoRefreshModel::kDefaultRefreshTime}};
  Observable<std::string> localIp{"----"};
  Observable<std::string> deviceIp{""};
  Observable<std::string> versionText{""};
  Observable<std::string> buildNumber{""};
  Observable<std::int64_t> ipBalance{0};
  Observable<int> ispProxyTabIndex{1};
  Observable<int> apiProxyTabIndex{1};
  Observable<bool> lineListLoading{false};
  Observable<bool> ipCheckFailed{false};
  Observable<bool> isLogin{false};
  Observable<bool> passwordObscured{true};
  Observable<std::vector<LineModel>> lineList;
  Observable<std::vector<TodayListModel>> todayList;
  Observable<std::vector<FavoriteListModel>> favoriteList;
  Observable<std::vector<PortForwardModel>> portForwardList;
  Observable<std::vector<TodayListModel>> apiHistoryList;
  Observable<bool> popupCloseHover{false};
  Observable<bool> showPortForwardList{false};
  Observable<bool> showUpdateView{false};
  Observable<bool> showUserMenu{false};
  Observable<bool> showActivePopup{false};
  Observable<bool> logoutHover{false};

  // ---- Plain fields
  bool loggedIn = false;
  sigc::connection timer;       // periodic catalogue and proxy-list refresh
  sigc::connection todayTimer;  // periodic today-list refresh
  TextController emailController;
  TextController passwordController;
  double lineListScrollOffset = 0;  // proxy list scroll position

  // The LAN address recorded at the first network-available event (or at a
  // sign-in that came first); the report listener starts only after it.
  static std::optional<std::string> macroLocalIP;

  // ---- Requests the window reacts to (dialogs are the views' business)
  sigc::signal<void()> showLoginRequested;
  sigc::signal<void()> showRegisterRequested;
  sigc::signal<void()> showFeedbackRequested;
  sigc::signal<void()> showLanguageSelectRequested;

  // ---- Start-up and network (startup.cpp)
  void onInit() override;
  void initWithNetwork();
  void initEventBus();
  void _startTimer();
  void _cancelTimer();
  void configRequest();
  void checkUpdateRequest();
  void activePopupRequest();
  void updateUserData();

  // ---- Account session (account_session.cpp)
  void showLoginPage();
  void showRegisterPage();
  void login(std::function<void()> success = {});
  void logout();
  // Completes with the balance; 0 when signed out, nothing on failure.
  void getIpsNumber(bool isLoading = false, std::function<void(std::optional<std::int64_t>)> done = {});
  void showPersonalCenterView();
  void startProxy();
  void closeProxy();

  // ---- Line queries (line_queries.cpp); they run only while isLogin.
  using Fail = std::function<void(int code, const std::string& message)>;
  void getLineListRequest(const FilterModel& filter, bool isLoading = false, Fail fail = {},
                          std::function<void(const std::vector<LineModel>&)> successBlock = {});
  void getTodayListRequest(int type = 0, bool isLoading = false,
                           std::function<void(const std::vector<TodayListModel>&)> success = {}, Fail fail = {});
  void getCollectListRequest(bool isLoading = false,
                             std::function<void(const std::vector<FavoriteListModel>&)> successBlock = {});
  void checkIp(bool isLoading = false);
  // Drops, in place, every entry bound more than 86400 seconds ago (and
  // entries whose bind time is not a number).
  void removeMoreThan24(std::vector<TodayListModel>& list) const;
  void addCollectRemarkRequest(const std::string& ip, const std::string& remark, const std::string& sn,
                               std::function<void()> callback);

  // ---- IP menu (ip_menu_actions.cpp)
  // Nothing unless the press is a right click on a row with a record;
  // otherwise closes the drop-downs and returns the menu to draw.
  std::optional<IpMenu> showIpMenu(const PointerPress& press, const SetPortRecords& row);
  std::vector<PortMenuEntry> getPopupMenuItems(const SetPortRecords& row) const;
  // A port entry was tapped (the view has closed the menu).
  void ipMenuChoosePort(const SetPortRecords& row, const std::string& port);
  void ipMenuAddToFavorites(const SetPortRecords& row);
  void ipMenuUnfavorite(const SetPortRecords& row);

  // ---- Port sessions (engine control API)
  void setPortSession(const std::string& port, SetPortType source, const SetPortRecords& records,
                      bool isLoading = false, std::function<void(bool)> done = {});
  void freePort(const std::string& port);
  void freeAllPort();
  void copyAll(std::function<void(const std::string&)> toClipboard);

  // ---- Port forward list window (port_forward_list_actions.cpp)
  // What every "Port Forward List" button does: opens the window when the
  // store says the user is signed in, the login page otherwise.
  void showPortForwardListView();
  // One row's proxy address, deviceIp + ":" + port, to the clipboard.
  void copyPortAddress(const std::string& port, std::function<void(const std::string&)> toClipboard);

  // ---- Navigation (navigation.cpp)
  void clickLeftButton(int index);
  void closeAllPopupView();
  // Opens http and https addresses in the browser; anything else is logged
  // and ignored.
  void jumpBrowser(const std::string& url);
  void ispProxyTopNavigationClick(int index);
  void apiProxyTopNavigationClick(int index);
  void showCountrySearchView();
  void showStateSearchView();
  void showCitySearchView();
  void showIspSearchView();
  void showFeedbackViewAlert();
  void showLanguageSelectViewAlert();
  // Builds the extraction link from apiProxyFilter into the search model.
  void updateApiURL();

  // ---- Settings page (settings_page_actions.cpp)
  // "Used": checks and stores the port range; on success the rebuilt port
  // table replaces portForwardList.
  void applyPortRange();
  // "Save" of the country limit, checked against the countries the
  // location search offers now.
  void saveLimitCountry();
  // The launch toggle, through the platform's launch-at-login service.
  void toggleLaunchAtLogin();

  // ---- Shared services
  AppPreferences& preferences() { return *services_.preferences; }
  const RequestRepository& requests() const { return *services_.request; }
  UserFeedback& feedback() { return *services_.feedback; }
  Scheduler& scheduler() { return *services_.scheduler; }
  PortSessions& portSessions() { return *portSessions_; }
  EngineLifecycle& engineLifecycle() { return *engineLifecycle_; }
  std::string translate(const std::string& key) const { return services_.translate(key); }
  void toast(ToastKind kind, const std::string& key) { feedback().showToast(kind, translate(key)); }
  int randomPing() const { return services_.randomPing(); }

 private:
  friend class LoginViewModel;

  void onConnectivity(Connectivity state);
  void refreshCatalogue();
  void fetchIspCatalogue();
  void restoreStoredLogin();
  void afterSignIn(const LoginModel& model, const std::function<void()>& success);
  void recordMacroLocalIp();
  // Runs `work` once after `delay` on the scheduler, unless this controller
  // is gone by then.
  void later(std::chrono::milliseconds delay, std::function<void()> work);

  // Wraps a callback handed to a request or worker so that an answer that
  // arrives after this controller is gone does nothing.
  template <typename F>
  auto guarded(F work) {
    return [alive = std::weak_ptr<bool>(alive_), work = std::move(work)](auto&&... args) mutable {
      if (alive.expired()) return;
      work(std::forward<decltype(args)>(args)...);
    };
  }

  class EngineHost;  // the bridge's view of this controller

  AppServices services_;
  std::unique_ptr<EngineHost> engineHost_;
  std::unique_ptr<PortSessions> portSessions_;
  std::unique_ptr<EngineLifecycle> engineLifecycle_;
  sigc::connection networkConnection_;
  EventBus::Subscription apiHistorySubscription_;
  std::vector<sigc::connection> pendingDelays_;
  bool networkSequenceRan_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvex
