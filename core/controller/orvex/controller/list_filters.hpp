#pragma once
// The local narrowing of the today and favourite lists by a tab's filter:
// country, state, city and postal code, each applied only when some record
// matches it exactly (a criterion that matches nothing narrows nothing).
#include <vector>

#include "orvex/records/favorite_list_model.hpp"
#include "orvex/records/filter_model.hpp"
#include "orvex/records/today_list_model.hpp"

namespace orvex {

class HomePageController;

// The stored today list of the last 24 hours (also put into todayList),
// narrowed by `filter`.
std::vector<TodayListModel> filterTodayList(HomePageController& controller, const FilterModel& filter);
// The current favoriteList narrowed by `filter`.
std::vector<FavoriteListModel> filterFavoriteList(HomePageController& controller, const FilterModel& filter);

// The narrowing itself, for any record with country/state/city/postal.
template <typename Record>
std::vector<Record> narrowByLocation(std::vector<Record> list, const FilterModel& filter) {
  auto narrowBy = [&list](const std::string& wanted, std::string Record::*member) {
    if (wanted.empty()) return;
    bool any = false;
    for (const auto& record : list) any = any || record.*member == wanted;
    if (!any) return;
    std::erase_if(list, [&](const Record& record) { return record.*member != wanted; });
  };
  narrowBy(filter.country, &Record::country);
  narrowBy(filter.state, &Record::state);
  narrowBy(filter.city, &Record::city);
  narrowBy(filter.postal, &Record::postal);
  return list;
}

}  // namespace orvex
