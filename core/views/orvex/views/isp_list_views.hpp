#pragma once
// The contents of the three ISP tabs below the filter bar: each a sortable
// header and its rows, rebuilt whenever the controller's list changes.
//   Proxy List    (lineList):     masked addresses, row highlight, pull-down refresh
//   Today List    (todayList):    extract time, usable, offline rows in red
//   Favorite List (favoriteList): status, editable remark saved to the service
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <vector>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/ip_menu_popup.hpp"
#include "orvex/views/list_table.hpp"

namespace orvex {

// Header, then the rows in a vertical scroller.
class IspListView : public Gtk::Box {
 public:
  SortHeader& header() { return *header_; }
  Gtk::ScrolledWindow& scroller() { return scroller_; }
  // Rows now drawn, top first.
  std::vector<ListRow*> rows();

 protected:
  IspListView(const std::string& widgetName, std::unique_ptr<SortHeader> header);
  void clearRows();
  void appendRow(ListRow& row);

 private:
  std::unique_ptr<SortHeader> header_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box rowBox_{Gtk::ORIENTATION_VERTICAL, 0};
};

class ProxyListView : public IspListView {
 public:
  ProxyListView(HomePageController& controller, IpMenuPopup& menu);

 private:
  void rebuild();
  HomePageController& controller_;
  IpMenuPopup& menu_;
};

class TodayListView : public IspListView {
 public:
  TodayListView(HomePageController& controller, IpMenuPopup& menu);

 private:
  void rebuild();
  HomePageController& controller_;
  IpMenuPopup& menu_;
};

class IspProxyFavoriteListView : public IspListView {
 public:
  IspProxyFavoriteListView(HomePageController& controller, IpMenuPopup& menu);

 private:
  void rebuild();
  HomePageController& controller_;
  IpMenuPopup& menu_;
};

}  // namespace orvex
