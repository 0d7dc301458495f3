/*
 * Turns a button press on a list row into a context menu. pressOnRow packs the press into a
 * PointerPress and asks the controller which menu to show. present then builds Gtk menus from the
 * returned entries and ports. Each menu item calls back into the controller with the records of
 * the pressed row. Only one top-level menu and one port submenu exist at a time, and each call to
 * present replaces both.
 */
#include "orvex/views/ip_menu_popup.hpp"

#include <gtkmm/menuitem.h>

#include "orvex/lang/translation_mgr.hpp"

namespace orvex {
namespace {

// Gives each menu action a fixed widget name; a value outside the three listed actions gets the
// generic name.
const char* widgetNameOf(IpMenuAction action) {
  switch (action) {
    case IpMenuAction::forwardPortToProxy:
      return "ipMenuForward";
    case IpMenuAction::addToFavorites:
      return "ipMenuAddToFavorites";
    case IpMenuAction::unfavorite:
      return "ipMenuUnfavorite";
  }
  return "ipMenuEntry";
}

}  // namespace

bool IpMenuPopup::pressOnRow(GdkEventButton* event, const SetPortRecords& records) {
  // Double and triple presses arrive as other event types and are refused here, so only the first
  // press of a click opens a menu.
  if (event->type != GDK_BUTTON_PRESS) return false;
  PointerPress press;
  press.primary = event->button == 1;
  press.middle = event->button == 2;
  press.secondary = event->button == 3;
  // Root coordinates are passed, so the position is relative to the screen, not to the row.
  press.x = event->x_root;
  press.y = event->y_root;
  auto menu = controller_.showIpMenu(press, records);
  // When the controller offers no menu, returning false lets the press continue to other handlers.
  if (!menu) return false;
  present(*menu, event);
  return true;
}

void IpMenuPopup::present(const IpMenu& menu, GdkEventButton* event) {
  // The previous menus are closed and replaced.
  if (menu_) menu_->popdown();
  menu_ = std::make_unique<Gtk::Menu>();
  menu_->set_name("ipMenu");
  portMenu_ = std::make_unique<Gtk::Menu>();
  portMenu_->set_name("ipPortMenu");
  // A copy of the records is taken, so the callbacks still hold them after the menu description is
  // gone.
  const SetPortRecords records = menu.records;

  for (const auto& port : menu.ports) {
    auto* item = Gtk::manage(new Gtk::MenuItem(port.label));
    // The widget name is "ipMenuPort" followed by the port text, and the callback captures that
    // same port text by value.
    item->set_name("ipMenuPort" + port.port);
    item->signal_activate().connect([this, records, port = port.port] { controller_.ipMenuChoosePort(records, port); });
    portMenu_->append(*item);
  }
  portMenu_->show_all();

  for (const auto& entry : menu.entries) {
    auto* item = Gtk::manage(new Gtk::MenuItem(tr(entry.labelKey)));
    item->set_name(widgetNameOf(entry.action));
    switch (entry.action) {
      case IpMenuAction::forwardPortToProxy:
        // The forward entry opens the port submenu instead of acting itself, so it has no activate
        // handler.
        item->set_submenu(*portMenu_);
        break;
      case IpMenuAction::addToFavorites:
        item->signal_activate().connect([this, records] { controller_.ipMenuAddToFavorites(records); });
        break;
      case IpMenuAction::unfavorite:
        item->signal_activate().connect([this, records] { controller_.ipMenuUnfavorite(records); });
        break;
    }
    menu_->append(*item);
  }
  menu_->show_all();
  menu_->attach_to_widget(owner_);
  // The button event is passed on, so the menu appears at the pointer of that press.
  menu_->popup_at_pointer(reinterpret_cast<GdkEvent*>(event));
}

}  // namespace orvex
