#pragma once
// The ISP proxy page: the list-type bar, a divider, the selected tab's
// content (the filter bar, then the proxy, today or favourite list) and the
// bottom bar. The filter fields' drop-down lists are drawn over the content,
// directly below their fields.
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>

#include <array>
#include <memory>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/home_search_view.hpp"
#include "orvex/views/ip_menu_popup.hpp"
#include "orvex/views/isp_filter_bar.hpp"
#include "orvex/views/isp_list_type_bar.hpp"
#include "orvex/views/isp_list_views.hpp"
#include "orvex/views/isp_proxy_bottom_view.hpp"

namespace orvex {

class IspProxyRightView : public Gtk::Overlay {
 public:
  IspProxyRightView(HomePageController& controller, std::string websiteUrl);

  IspListTypeBar& listTypeBar() { return listTypeBar_; }
  IspFilterBar& filterBar() { return filterBar_; }
  Gtk::Stack& tabContent() { return tabContent_; }
  ProxyListView& proxyListView() { return proxyList_; }
  TodayListView& todayListView() { return todayList_; }
  IspProxyFavoriteListView& favoriteListView() { return favoriteList_; }
  IspProxyBottomView& bottomBar() { return bottomBar_; }
  HomeSearchView& dropDown(IspFilterField field);
  IpMenuPopup& ipMenu() { return ipMenu_; }

 private:
  bool placeDropDown(Gtk::Widget* child, Gdk::Rectangle& allocation);

  HomePageController& controller_;
  IpMenuPopup ipMenu_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
  IspListTypeBar listTypeBar_;
  Gtk::Box divider_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 20};
  IspFilterBar filterBar_;
  Gtk::Stack tabContent_;
  ProxyListView proxyList_;
  TodayListView todayList_;
  IspProxyFavoriteListView favoriteList_;
  IspProxyBottomView bottomBar_;
  std::array<std::unique_ptr<HomeSearchView>, 4> dropDowns_;
};

}  // namespace orvex
