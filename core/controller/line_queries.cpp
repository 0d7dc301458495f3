// The proxy, today and favourite list queries and the public-address check.
#include <algorithm>
#include <charconv>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/http/net_error.hpp"

namespace orvex {
namespace {

// lineListLoading is set false before each query and true when a reply holds fewer lines than
// this.
constexpr std::size_t kLinesPerQuery = 100;
constexpr std::int64_t kOneDay = 86400;
// An entry is usable when online and bound less than 21600 s ago; removeMoreThan24 drops entries
// older than kOneDay.
constexpr std::int64_t kUsableSeconds = 21600;

// Parses the whole text as signed seconds. An empty, partial or overflowing text gives nothing,
// which the usable check and removeMoreThan24 treat as unusable and stale.
std::optional<std::int64_t> bindSeconds(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void HomePageController::getLineListRequest(const FilterModel& filter, bool isLoading, Fail fail,
                                            std::function<void(const std::vector<LineModel>&)> successBlock) {
  // Does nothing when logged out, and then no callback runs.
  if (!isLogin.get()) return;
  lineListLoading.set(false);
  requests().getLineListRequest(
      filter,
      guarded([this, successBlock](const std::vector<LineModel>& received) {
        std::vector<LineModel> lines = received;
        for (auto& line : lines) line.ping = std::to_string(randomPing());
        if (lines.size() < kLinesPerQuery) lineListLoading.set(true);
        lineList.set(lines);
        // Sort state is cleared to match the freshly received order.
        proxyListSortViewModel.clearSort();
        if (successBlock) successBlock(lines);
      }),
      guarded([this, fail](int code, const std::string& message) {
        if (fail) fail(code, message);
        // A timeout retries with the current proxy filter rather than the argument, and without
        // the caller's callbacks.
        if (code == kConnectionTimedOut) getLineListRequest(proxyListFilter.get(), true);
      }),
      isLoading);
}

void HomePageController::getTodayListRequest(int type, bool isLoading,
                                             std::function<void(const std::vector<TodayListModel>&)> success,
                                             Fail fail) {
  if (!isLogin.get()) return;
  requests().getTodayListRequest(
      type,
      guarded([this, type, success](const std::vector<TodayListModel>& received) {
        const std::int64_t now = scheduler().nowSeconds();
        std::vector<TodayListModel> entries = received;
        for (auto& entry : entries) {
          entry.ping = std::to_string(randomPing());
          const auto bound = bindSeconds(entry.bindTime);
          // Example: an online entry bound 3 hours ago is usable, but one bound 7 hours ago,
          // offline, or with an unparsable bind time is not.
          entry.usable = entry.status == std::optional<std::string>("Online") && bound && now - *bound < kUsableSeconds;
        }
        std::vector<TodayListModel> newestFirst(entries.rbegin(), entries.rend());
        // Type 0 feeds today's list and its stored copy; any other type feeds the API history.
        if (type == 0) {
          todayList.set(newestFirst);
          preferences().updateTodayList(newestFirst);
          todayListSortViewModel.clearSort();
        } else {
          apiHistoryList.set(newestFirst);
          preferences().updateApiHistoryList(newestFirst);
        }
        // The shown list keeps every entry; the pruned copy drives the
        // stale-binding check and the caller.
        removeMoreThan24(entries);
        // The pruned entries go to the port sessions, then portForwardList is republished from
        // their table.
        portSessions_->updatePortForwardListBindIp(entries);
        portForwardList.set(portSessions_->table().updateSetPort());
        if (success) success(entries);
      }),
      guarded([this, type, fail](int code, const std::string& message) {
        if (fail) fail(code, message);
        if (code == kConnectionTimedOut) getTodayListRequest(type);
      }),
      isLoading);
}

void HomePageController::getCollectListRequest(bool isLoading,
                                               std::function<void(const std::vector<FavoriteListModel>&)> successBlock) {
  if (!isLogin.get()) return;
  requests().getCollectListRequest(
      guarded([this, successBlock](const std::vector<FavoriteListModel>& received) {
        std::vector<FavoriteListModel> favorites = received;
        for (auto& favorite : favorites) favorite.ping = std::to_string(randomPing());
        favoriteList.set(favorites);
        favoriteListSortViewModel.clearSort();
        if (successBlock) successBlock(favorites);
      }),
      guarded([this](int code, const std::string&) {
        // Errors are not passed to callers. Only a timeout retries, and the retry drops
        // successBlock.
        if (code == kConnectionTimedOut) getCollectListRequest();
      }),
      isLoading);
}

void HomePageController::checkIp(bool isLoading) {
  requests().checkIpRequest(
      guarded([this, isLoading](const std::string& ip) {
        if (isLoading) toast(ToastKind::Success, "The local IP address is refreshed successfully");
        localIp.set(ip);
        ipCheckFailed.set(false);
      }),
      guarded([this](int code, const std::string&) {
        // Only code -1 marks the check as failed; a later success clears the flag.
        if (code == -1) ipCheckFailed.set(true);
        if (code == kConnectionTimedOut) checkIp();
      }),
      isLoading);
}

void HomePageController::removeMoreThan24(std::vector<TodayListModel>& list) const {
  const std::int64_t now = services_.scheduler->nowSeconds();
  // Drops entries whose bind time is unparsable or more than 86400 s old; an entry exactly one day
  // old is kept.
  std::erase_if(list, [now](const TodayListModel& entry) {
    const auto bound = bindSeconds(entry.bindTime);
    return !bound || now - *bound > kOneDay;
  });
}

void HomePageController::addCollectRemarkRequest(const std::string& ip, const std::string& remark,
                                                 const std::string& sn, std::function<void()> callback) {
  // The reply is ignored and the callback gets no arguments.
  requests().addCollectRemarkRequest(ip, remark, sn, [callback = std::move(callback)](const auto&) {
    if (callback) callback();
  });
}

}  // namespace orvex
