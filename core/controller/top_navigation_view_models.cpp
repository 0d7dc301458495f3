/*
 * Tab bars where exactly one tab is selected: select updates each tab's selected flag and look
 * together, and an index outside 1..N leaves all tabs as they were.
 */
#include "orvex/controller/top_navigation_view_models.hpp"

namespace orvex {
namespace {

template <std::size_t N>
void select(std::array<TabState, N>& tabs, int index) {
  // For example, on the three-tab bar index 2 marks tab 2 selected and tabs 1 and 3 unselected.
  if (index < 1 || index > static_cast<int>(N)) return;
  for (std::size_t i = 0; i < N; ++i) {
    const bool selected = static_cast<int>(i) + 1 == index;
    tabs[i].selected.set(selected);
    tabs[i].look.set(TabLook::of(selected));
  }
}

}  // namespace

TabLook TabLook::of(bool selected) {
  return selected ? TabLook{"#2F7CF6", 600, "#2D2D2D"} : TabLook{"transparent", 400, "#8A8A8A"};
}

void IspProxyTopNavigationViewModel::ispProxyTopNavigationClick(int index) { select(tabs_, index); }

void ApiProxyTopNavigationViewModel::apiProxyTopNavigationClick(int index) { select(tabs_, index); }

}  // namespace orvex
