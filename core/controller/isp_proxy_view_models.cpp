/*
 * Filter-bar and bottom-bar actions for the ISP proxy tabs. Each reload first copies the seven
 * search fields into that tab's filter. The proxy list then queries the service, today's list is
 * refiltered from its stored copy, and favourites are fetched and then narrowed. The bottom bar
 * refreshes lists with toasts. It also owns a repeating timer that refreshes tab 1 or 2 every
 * refreshTime minutes.
 */
#include "orvex/controller/isp_proxy_view_models.hpp"

#include <charconv>
#include <chrono>

#include "orvex/common/logger.hpp"
#include "orvex/controller/home_page_controller.hpp"
#include "orvex/controller/list_filters.hpp"

namespace orvex {
namespace {

// The seven filter fields into `filter`, in their order.
void copySearchFields(HomePageController& controller, Observable<FilterModel>& target) {
  const auto& search = controller.homeSearchViewModel;
  target.update([&](FilterModel& filter) {
    filter.country = search.countryController.get();
    filter.state = search.stateController.get();
    filter.city = search.cityController.get();
    filter.ispName = search.ispController.get();
    filter.postal = search.postalController.get();
    filter.startIp = search.startIpController.get();
    filter.endIp = search.endIpController.get();
  });
}

}  // namespace

void IspProxyFilterViewModel::reloadLineList(HomePageController& controller) {
  copySearchFields(controller, controller.proxyListFilter);
  // With no ISP name typed, any ISP code left from an earlier pick is cleared, so it cannot narrow
  // the query.
  if (controller.proxyListFilter.get().ispName.empty()) {
    controller.proxyListFilter.update([](FilterModel& filter) { filter.isp = ""; });
  }
  // The empty fail handler means errors show no toast here, though getLineListRequest still
  // retries a timed-out query.
  controller.getLineListRequest(controller.proxyListFilter.get(), true, {},
                                [&controller](const std::vector<LineModel>& lines) {
                                  if (!lines.empty()) {
                                    controller.toast(ToastKind::Success, "ProxyList search success");
                                  } else {
                                    controller.toast(ToastKind::Info,
                                                     "Proxy list is empty, please check if the search criteria you "
                                                     "enter are correct");
                                  }
                                });
}

void IspProxyFilterViewModel::reloadTodayList(HomePageController& controller) {
  copySearchFields(controller, controller.todayListFilter);
  controller.todayList.set(filterTodayList(controller, controller.todayListFilter.get()));
}

void IspProxyFilterViewModel::reloadFavoriteList(HomePageController& controller) {
  copySearchFields(controller, controller.favoriteListFilter);
  controller.getCollectListRequest(true, [&controller](const std::vector<FavoriteListModel>& favorites) {
    // The unfiltered set comes first because filterFavoriteList reads favoriteList; the second set
    // replaces it with the narrowed list.
    controller.favoriteList.set(favorites);
    controller.favoriteList.set(filterFavoriteList(controller, controller.favoriteListFilter.get()));
  });
}

void IspProxyBottomViewModel::startTimer(HomePageController& controller) {
  Logger::write("------------- startTimer -------------");
  const auto minutes = controller.autoRefreshModel.get().refreshTime;
  // An unset or non-positive interval returns before disconnecting, so any running timer keeps
  // going.
  if (!minutes || *minutes <= 0) return;
  // Disconnecting first keeps a single timer when startTimer is called again.
  refreshTimer.disconnect();
  // Captures this and the controller by reference, so both must outlive the timer or be cut off by
  // cancelTimer.
  refreshTimer = controller.scheduler().every(std::chrono::minutes(*minutes), [this, &controller] {
    // Only tabs 1 and 2 are refreshed by the timer.
    if (controller.ispProxyTabIndex.get() == 1) refreshLineList(controller);
    if (controller.ispProxyTabIndex.get() == 2) refreshTodayList(controller);
  });
}

void IspProxyBottomViewModel::cancelTimer() {
  Logger::write("------------- cancelTimer -------------");
  refreshTimer.disconnect();
  refreshTimer = {};
}

void IspProxyBottomViewModel::refreshLineList(HomePageController& controller) {
  controller.getLineListRequest(
      controller.proxyListFilter.get(), true,
      [&controller](int, const std::string&) { controller.toast(ToastKind::Error, "refresh failed"); },
      [&controller](const std::vector<LineModel>&) { controller.toast(ToastKind::Success, "refresh successful"); });
}

void IspProxyBottomViewModel::refreshTodayList(HomePageController& controller) {
  // Type 0 fetches today's list itself. After success the stored list is refiltered with the today
  // filter.
  controller.getTodayListRequest(
      0, true,
      [&controller](const std::vector<TodayListModel>&) {
        controller.toast(ToastKind::Success, "refresh successful");
        controller.todayList.set(filterTodayList(controller, controller.todayListFilter.get()));
      },
      [&controller](int, const std::string&) { controller.toast(ToastKind::Error, "refresh failed"); });
}

}  // namespace orvex
