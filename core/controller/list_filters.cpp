/*
 * Narrows today's and favourite lists by a location filter. filterTodayList reads the stored today
 * list, drops entries older than a day, publishes that pruned list to todayList and returns it
 * narrowed. With nothing stored, it narrows an empty list.
 */
#include "orvex/controller/list_filters.hpp"

#include "orvex/controller/home_page_controller.hpp"

namespace orvex {

std::vector<TodayListModel> filterTodayList(HomePageController& controller, const FilterModel& filter) {
  std::vector<TodayListModel> working;
  if (auto stored = controller.preferences().getTodayList()) {
    controller.removeMoreThan24(*stored);
    controller.todayList.set(*stored);
    working = std::move(*stored);
  }
  return narrowByLocation(std::move(working), filter);
}

std::vector<FavoriteListModel> filterFavoriteList(HomePageController& controller, const FilterModel& filter) {
  return narrowByLocation(controller.favoriteList.get(), filter);
}

}  // namespace orvex
