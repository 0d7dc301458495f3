/*
 * Holds the look and visibility flags of the three left navigation entries. lookOf builds an
 * entry's background, icon path, label weight and colour from its index and selection: selected
 * entries get the Blue icon and weight 600, others Gray and 400. Any index other than the first
 * two gets the API proxy icon. Clicks on unknown indices are ignored, and the ISP proxy entry
 * starts selected.
 */
#include "orvex/controller/left_navigation_view_model.hpp"

namespace orvex {

NavigationEntryLook LeftNavigationViewModel::lookOf(int index, bool selected) {
  const char* stem = index == kIspProxy ? "ispProxyIcon" : index == kSetting ? "settingIcon" : "apiProxyIcon";
  NavigationEntryLook look;
  look.background = selected ? "#F0F7FE" : "#FFFFFF";
  look.icon = std::string("images/") + stem + (selected ? "Blue.png" : "Gray.png");
  look.labelWeight = selected ? 600 : 400;
  look.labelColour = selected ? "#383838" : "#2D2D2D";
  return look;
}

LeftNavigationViewModel::LeftNavigationViewModel()
    : ispProxyLook(lookOf(kIspProxy, true)),
      settingLook(lookOf(kSetting, false)),
      apiProxyLook(lookOf(kApiProxy, false)) {}

void LeftNavigationViewModel::leftNavigationClick(int index) {
  if (index != kIspProxy && index != kSetting && index != kApiProxy) return;
  ispProxyLook.set(lookOf(kIspProxy, index == kIspProxy));
  settingLook.set(lookOf(kSetting, index == kSetting));
  apiProxyLook.set(lookOf(kApiProxy, index == kApiProxy));
  showIspProxyPage.set(index == kIspProxy);
  showSettingPage.set(index == kSetting);
  showApiProxyPage.set(index == kApiProxy);
  selectedIndex.set(index);
}

}  // namespace orvex
