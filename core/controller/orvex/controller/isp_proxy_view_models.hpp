#pragma once
// The ISP page's Search actions (filter bar) and its bottom bar with the
// automatic refresh.
#include <sigc++/sigc++.h>

#include "orvex/controller/text_controller.hpp"

namespace orvex {

class HomePageController;

class IspProxyFilterViewModel {
 public:
  // Search on tab 1: the fields into proxyListFilter, then the proxy query
  // with the loading indicator and a result toast.
  void reloadLineList(HomePageController& controller);
  // Search on tab 2: the fields into todayListFilter, then the stored today
  // list narrowed by it.
  void reloadTodayList(HomePageController& controller);
  // Search on tab 3: the fields into favoriteListFilter, then the
  // favourites from the service narrowed by it.
  void reloadFavoriteList(HomePageController& controller);
};

class IspProxyBottomViewModel {
 public:
  ~IspProxyBottomViewModel() { refreshTimer.disconnect(); }

  TextController refreshTimeController;  // minutes, as typed
  sigc::connection refreshTimer;         // the running auto refresh

  // A periodic refresh of `refreshTime` minutes of the current tab (1: proxy
  // list, 2: today list; other tabs: nothing).
  void startTimer(HomePageController& controller);
  void cancelTimer();
  void refreshLineList(HomePageController& controller);
  void refreshTodayList(HomePageController& controller);
};

}  // namespace orvex
