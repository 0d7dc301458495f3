#pragma once
// Sorting the three ISP lists by a header column: the key per column, the
// comparison rules (integers by value, texts by UTF-16 code units, an
// absent key equal to everything) and the direction flags.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "orvex/common/observable.hpp"
#include "orvex/controller/list_sort_view_models.hpp"
#include "orvex/records/favorite_list_model.hpp"
#include "orvex/records/line_model.hpp"
#include "orvex/records/today_list_model.hpp"

namespace orvex {

// Absent, an integer, or a text.
using SortKey = std::variant<std::monostate, std::int64_t, std::string>;

// <0, 0, >0; an absent key on either side compares equal.
int compareSortKeys(const SortKey& a, const SortKey& b);

SortKey proxyListKey(const LineModel& line, int column);          // columns 1..7
SortKey todayListKey(const TodayListModel& entry, int column);    // columns 1..9
SortKey favoriteListKey(const FavoriteListModel& entry, int column);  // columns 1..8

// Sorts `list` in place by `column` and sets the direction flags; a list of
// fewer than two rows, or an unknown column, changes nothing.
void proxyListSort(ProxyListSortViewModel& flags, Observable<std::vector<LineModel>>& list, int column,
                   bool ascending);
void todayListSort(TodayListSortViewModel& flags, Observable<std::vector<TodayListModel>>& list, int column,
                   bool ascending);
void favoriteListSort(FavoriteListSortViewModel& flags, Observable<std::vector<FavoriteListModel>>& list,
                      int column, bool ascending);

}  // namespace orvex
