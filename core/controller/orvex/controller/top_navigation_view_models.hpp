#pragma once
// The tab bars of the ISP proxy page (Proxy List, Today List, Favorite List)
// and of the API proxy page (API Proxy, API Proxy History).
#include <array>
#include <string>

#include "orvex/common/observable.hpp"

namespace orvex {

struct TabLook {
  std::string underlineColour;  // the accent blue when selected, "transparent" otherwise
  int labelWeight = 400;        // 600 (semibold) when selected
  std::string labelColour;      // dark when selected, grey otherwise

  bool operator==(const TabLook&) const = default;
  static TabLook of(bool selected);
};

struct TabState {
  Observable<bool> selected{false};
  Observable<TabLook> look{TabLook::of(false)};
};

class IspProxyTopNavigationViewModel {
 public:
  IspProxyTopNavigationViewModel() { ispProxyTopNavigationClick(1); }
  // Tabs 1..3; any other index changes nothing.
  void ispProxyTopNavigationClick(int index);
  TabState& tab(int index) { return tabs_.at(static_cast<std::size_t>(index - 1)); }

 private:
  std::array<TabState, 3> tabs_;
};

class ApiProxyTopNavigationViewModel {
 public:
  ApiProxyTopNavigationViewModel() { apiProxyTopNavigationClick(1); }
  // Tabs 1..2; any other index changes nothing.
  void apiProxyTopNavigationClick(int index);
  TabState& tab(int index) { return tabs_.at(static_cast<std::size_t>(index - 1)); }

 private:
  std::array<TabState, 2> tabs_;
};

}  // namespace orvex
