#pragma once
// Sort state of the three ISP lists: per column an ascending, a descending
// and a hovered flag; at most one column has a direction. Columns are
// numbered from 1. A new list from the service clears the directions.
#include <array>
#include <cstddef>

#include "orvex/common/observable.hpp"

namespace orvex {

struct ColumnSortFlags {
  Observable<bool> ascending{false};
  Observable<bool> descending{false};
  Observable<bool> hovered{false};
};

template <std::size_t Columns>
class ColumnSortState {
 public:
  static constexpr std::size_t kColumns = Columns;

  // Column `number` (1..Columns); nothing for other numbers.
  ColumnSortFlags* column(std::size_t number) {
    return number >= 1 && number <= Columns ? &columns_[number - 1] : nullptr;
  }

  // Directions off on every column; hover flags stay.
  void clearSort() {
    for (auto& flags : columns_) {
      flags.ascending.set(false);
      flags.descending.set(false);
    }
  }

  // Column `number` gets the direction, every other column none.
  void setDirection(std::size_t number, bool ascending) {
    for (std::size_t i = 1; i <= Columns; ++i) {
      auto& flags = columns_[i - 1];
      flags.ascending.set(i == number && ascending);
      flags.descending.set(i == number && !ascending);
    }
  }

  bool anyDirection() const {
    for (const auto& flags : columns_) {
      if (flags.ascending.get() || flags.descending.get()) return true;
    }
    return false;
  }

 private:
  std::array<ColumnSortFlags, Columns> columns_;
};

// Proxy list: ProxyIP, Ping, Country, State, City, ZIP, ISP.
class ProxyListSortViewModel : public ColumnSortState<7> {};
// Today list: ProxyIP, Ping, Country, City, ZIP, ISP, Extract Time, Usable, Online.
class TodayListSortViewModel : public ColumnSortState<9> {};
// Favourite list: ProxyIP, Ping, Country, State, City, ZIP, ISP, Online.
class FavoriteListSortViewModel : public ColumnSortState<8> {};

}  // namespace orvex
