#pragma once
// The main view under the top bar: the left navigation, a one-pixel
// divider, and the page region with the three pages, of which only the one
// whose flag is set is visible.
#include <gtkmm/box.h>
#include <gtkmm/separator.h>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/app_context.hpp"
#include "orvex/views/left_navigation_view.hpp"

namespace orvex {

class VuvudOzeziView : public Gtk::Box {
 public:
  VuvudOzeziView(AppContext& context, HomePageController& controller);

  VuvudOzeziLeftView& leftView() { return leftView_; }
  Gtk::Widget& ispProxyPage() { return *ispProxyPage_; }
  Gtk::Widget& settingPage() { return *settingPage_; }
  Gtk::Widget& apiProxyPage() { return *apiProxyPage_; }

 private:
  void addPage(Gtk::Widget* page, Observable<bool>& visibleFlag);

  VuvudOzeziLeftView leftView_;
  Gtk::Box divider_;
  Gtk::Box pageRegion_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Widget* ispProxyPage_;
  Gtk::Widget* settingPage_;
  Gtk::Widget* apiProxyPage_;
};

}  // namespace orvex
