#pragma once
// Draws the IP menu the controller returns for a right-click on a list row:
// the first-level entries at the pointer, and under "Forward Port To Proxy"
// the local ports of the port table. Chosen entries go back to the
// controller; the menu closes itself.
#include <gtkmm/menu.h>

#include <memory>
#include <optional>

#include "orvex/controller/home_page_controller.hpp"

namespace orvex {

class IpMenuPopup {
 public:
  // Menus are attached to `owner` (the page), so they share its screen and
  // close with it.
  IpMenuPopup(HomePageController& controller, Gtk::Widget& owner) : controller_(controller), owner_(owner) {}

  // Asks the controller for the menu of a press on a row with `records`,
  // and opens it when there is one. Returns whether a menu opened.
  bool pressOnRow(GdkEventButton* event, const SetPortRecords& records);
  // The menu last opened (kept until the next one), for checks.
  Gtk::Menu* shownMenu() { return menu_.get(); }
  Gtk::Menu* shownPortMenu() { return portMenu_.get(); }

 private:
  void present(const IpMenu& menu, GdkEventButton* event);

  HomePageController& controller_;
  Gtk::Widget& owner_;
  std::unique_ptr<Gtk::Menu> menu_;
  std::unique_ptr<Gtk::Menu> portMenu_;
};

}  // namespace orvex
