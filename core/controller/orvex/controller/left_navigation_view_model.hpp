#pragma once
// The left navigation: which of the three pages is selected and how each
// entry looks. Index 1 "Rotating Residential IPs" (ISP proxy page),
// 2 "Setting", 3 "API Proxy".
#include <string>

#include "orvex/common/observable.hpp"

namespace orvex {

struct NavigationEntryLook {
  std::string background;   // "#F0F7FE" selected, "#FFFFFF" otherwise
  std::string icon;         // the blue icon when selected, the grey one otherwise
  int labelWeight = 400;    // 600 selected
  std::string labelColour;  // "#383838" selected, "#2D2D2D" otherwise
  int labelSize = 12;

  bool operator==(const NavigationEntryLook&) const = default;
};

class LeftNavigationViewModel {
 public:
  static constexpr int kIspProxy = 1;
  static constexpr int kSetting = 2;
  static constexpr int kApiProxy = 3;

  LeftNavigationViewModel();

  Observable<int> selectedIndex{kIspProxy};
  Observable<NavigationEntryLook> ispProxyLook, settingLook, apiProxyLook;
  // Page visibility; exactly one is set.
  Observable<bool> showIspProxyPage{true}, showSettingPage{false}, showApiProxyPage{false};

  // Selects entry 1, 2 or 3; any other index changes nothing.
  void leftNavigationClick(int index);

  static NavigationEntryLook lookOf(int index, bool selected);
};

}  // namespace orvex
