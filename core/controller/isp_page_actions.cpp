/*
 * Handlers the ISP proxy page calls for filter edits and picks, tab search and refresh, favourite
 * remarks and auto-refresh settings, plus text formatting of IPs and bind times. The tab index
 * selects the list: 1 is the proxy list, 2 today's list and 3 favourites; other indices do
 * nothing. Edits and picks go to the home search view model. An ISP picked while tab 1 is shown
 * also stores its code in the proxy filter.
 */
#include "orvex/controller/isp_page_actions.hpp"

#include <charconv>
#include <ctime>

#include "orvex/common/logger.hpp"
#include "orvex/controller/home_page_controller.hpp"

namespace orvex {
namespace {

// Accepts only an entire decimal string in int64 range: "15" gives 15, while "", "15m", " 15" or
// an overflowing value give nothing. A leading '-' parses, so callers reject non-positive values
// themselves.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
}

template <typename Entry>
const Entry* offeredAt(const ModelList<Entry>& offered, std::size_t index) {
  // Returns null for an index past the end or a null slot, so a stale pick made after the list
  // changed is ignored.
  return index < offered.size() && offered[index] ? offered[index].get() : nullptr;
}

}  // namespace

void ispFilterFieldEdited(HomePageController& controller, IspFilterField field, const std::string& text) {
  auto& search = controller.homeSearchViewModel;
  switch (field) {
    case IspFilterField::country:
      search.searchCountry(text);
      break;
    case IspFilterField::state:
      search.searchState(text);
      break;
    case IspFilterField::city:
      search.searchCity(text);
      break;
    case IspFilterField::isp:
      search.searchIsp(text);
      // Whatever tab is shown: the proxy query sends the code, and the
      // typed name may no longer be the picked ISP.
      controller.proxyListFilter.update([](FilterModel& filter) { filter.isp = ""; });
      break;
    case IspFilterField::postal:
      search.searchPostal(text);
      break;
  }
}

void ispFilterEntryPicked(HomePageController& controller, IspFilterField field, std::size_t index) {
  auto& search = controller.homeSearchViewModel;
  switch (field) {
    case IspFilterField::country:
      if (const auto* entry = offeredAt(search.countryModels.get(), index)) search.selectCountry(entry->code);
      break;
    case IspFilterField::state:
      if (const auto* entry = offeredAt(search.stateModels.get(), index)) search.selectState(entry->code);
      break;
    case IspFilterField::city:
      if (const auto* entry = offeredAt(search.cityModels.get(), index)) search.selectCity(entry->code);
      break;
    case IspFilterField::isp:
      if (const auto* entry = offeredAt(search.ispModels.get(), index)) {
        const IspModel picked = *entry;  // selectIsp re-slices the offered list
        search.selectIsp(picked.name);
        // The ISP code enters the proxy filter only on tab 1, while editing the ISP field clears
        // it on every tab.
        if (controller.ispProxyTabIndex.get() == 1) {
          controller.proxyListFilter.update([&picked](FilterModel& filter) { filter.isp = picked.code; });
        }
      }
      break;
    case IspFilterField::postal:
      if (const auto* entry = offeredAt(search.postalModels.get(), index)) search.selectPostal(entry->name);
      break;
  }
}

void searchIspTab(HomePageController& controller) {
  auto& filterBar = controller.ispProxyFilterViewModel;
  switch (controller.ispProxyTabIndex.get()) {
    case 1:
      filterBar.reloadLineList(controller);
      break;
    case 2:
      filterBar.reloadTodayList(controller);
      break;
    case 3:
      filterBar.reloadFavoriteList(controller);
      break;
    default:
      break;
  }
}

// An empty remark is never sent. The local favourite changes only after the request succeeds,
// matched on both ip and sn. The callback copies the record and remark but holds the controller by
// reference.
void saveFavoriteRemark(HomePageController& controller, const FavoriteListModel& record, const std::string& remark) {
  if (remark.empty()) return;
  controller.addCollectRemarkRequest(record.ip, remark, record.sn, [&controller, record, remark] {
    controller.favoriteList.update([&](std::vector<FavoriteListModel>& favorites) {
      for (auto& favorite : favorites) {
        if (favorite.ip == record.ip && favorite.sn == record.sn) favorite.remark = remark;
      }
    });
  });
}

// Fetches the IP balance whatever the tab. Favourites are reloaded through the filter bar, so they
// are refiltered with the current search fields.
void refreshIspTab(HomePageController& controller) {
  controller.getIpsNumber();
  auto& bottom = controller.ispProxyBottomViewModel;
  switch (controller.ispProxyTabIndex.get()) {
    case 1:
      bottom.refreshLineList(controller);
      break;
    case 2:
      bottom.refreshTodayList(controller);
      break;
    case 3:
      controller.ispProxyFilterViewModel.reloadFavoriteList(controller);
      break;
    default:
      break;
  }
}

void refreshTimeEdited(HomePageController& controller, const std::string& text) {
  const auto minutes = wholeNumber(text);
  // Non-numbers, zero and negative minutes leave the model and the stored value unchanged.
  if (!minutes || *minutes <= 0) return;
  controller.autoRefreshModel.update([&](AutoRefreshModel& model) { model.refreshTime = *minutes; });
  controller.preferences().saveAutoRefreshModel(controller.autoRefreshModel.get());
}

void autoRefreshToggled(HomePageController& controller, bool on) {
  auto& bottom = controller.ispProxyBottomViewModel;
  AutoRefreshModel model{on, controller.autoRefreshModel.get().refreshTime};
  // A valid number typed in the refresh field overrides the stored interval. For example, stored 5
  // and typed "10" saves 10, while invalid text keeps 5.
  if (const auto typed = wholeNumber(bottom.refreshTimeController.get()); typed && *typed > 0) {
    model.refreshTime = *typed;
  }
  controller.autoRefreshModel.set(model);
  controller.preferences().saveAutoRefreshModel(model);
  // The old timer is always cancelled first, so toggling on twice never leaves two timers running.
  bottom.cancelTimer();
  if (on) bottom.startTimer(controller);
}

std::optional<std::size_t> ispTabEntryCount(const HomePageController& controller) {
  switch (controller.ispProxyTabIndex.get()) {
    case 1:
      return controller.lineList.get().size();
    case 2:
      return controller.todayList.get().size();
    case 3:
      return controller.favoriteList.get().size();
    default:
      return std::nullopt;
  }
}

std::string maskProxyIp(const std::string& ip) {
  const auto firstDot = ip.find('.');
  if (firstDot == std::string::npos) return ip;
  const auto secondDot = ip.find('.', firstDot + 1);
  if (secondDot == std::string::npos) return ip;
  return ip.substr(0, secondDot) + ".***.***";
}

// Treats the text as Unix seconds and formats it in local time as month-day hours:minutes:seconds.
// Non-numeric text or a failed conversion gives an empty string; the 32-byte buffer holds the
// 14-character result.
std::string extractTimeText(const std::string& bindTime) {
  const auto seconds = wholeNumber(bindTime);
  if (!seconds) return "";
  const std::time_t when = static_cast<std::time_t>(*seconds);
  std::tm local{};
  if (!localtime_r(&when, &local)) {
    Logger::write("bind time " + bindTime + " has no local time", true);
    return "";
  }
  char text[32];
  const auto length = std::strftime(text, sizeof text, "%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

}  // namespace orvex
