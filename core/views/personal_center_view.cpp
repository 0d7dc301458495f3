/*
 * Builds the personal-centre drop-down as an event box around one vertical column: account and
 * e-mail rows, a balance card, a one-pixel divider and a hoverable logout entry. Every visible
 * part is redrawn through bindObservable from the controller's isLogin, loginModel, ipBalance,
 * logoutHover and showUserMenu observables. The view's own writes are logoutHover, showUserMenu
 * and the logout() call. Presses inside the panel are consumed there and do not propagate to its
 * parents.
 */
#include "orvex/views/personal_center_view.hpp"

#include "orvex/common/text_utils.hpp"
#include "orvex/views/balance_card.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {

PersonalCenterView::PersonalCenterView(HomePageController& controller) : controller_(controller) {
  set_name("personalCenterView");
  get_accessible()->set_name("Personal centre");
  get_accessible()->set_role(Atk::ROLE_MENU);
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_START);
  // The panel's shadow margin is part of the widget; the panel itself sits
  // at the given distances.
  set_margin_top(kTop - 14);
  // Margins of 50 - 14 = 36 and 100 - 14 = 86, with a request 180 + 2 * 14 = 194 wide, put the
  // drawn 180-wide panel exactly 50 below the top and 100 from the right.
  set_margin_end(kRight - 14);
  // The panel's CSS margin (its shadow room, 14 each side) lies inside
  // this box; the drawn panel is kWidth wide.
  set_size_request(kWidth + 2 * 14, -1);
  column_.get_style_context()->add_class("orvex-dropdown");
  // Without this mask the event box would not receive the presses that on_button_press_event
  // consumes.
  add_events(Gdk::BUTTON_PRESS_MASK);

  addRow(accountIcon_, "images/personalCenter_account.png", accountName_, "personalCenterName");
  addRow(emailIcon_, "images/personalCenter_email.png", email_, "personalCenterEmail");

  setUpBalanceCard({balanceCard_, balanceTitle_, balanceRow_, balanceValue_, balanceUnit_}, texts_,
                   "personalCenterBalance");
  column_.pack_start(balanceCard_, Gtk::PACK_SHRINK);

  divider_.set_size_request(-1, 1);
  divider_.get_style_context()->add_class("orvex-divider");
  column_.pack_start(divider_, Gtk::PACK_SHRINK);

  logoutEntry_.set_name("logoutEntry");
  // Crossing events drive logoutHover, and a press on the entry logs out.
  logoutEntry_.add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
  logoutEntry_.get_accessible()->set_role(Atk::ROLE_PUSH_BUTTON);
  logoutLabel_.set_name("logoutLabel");
  logoutLabel_.get_style_context()->add_class("orvex-logout-label");
  texts_.label(logoutLabel_, "退出");
  texts_.accessibleName(logoutEntry_, "退出");
  logoutRow_.pack_start(logoutIcon_, Gtk::PACK_SHRINK);
  logoutRow_.pack_start(logoutLabel_, Gtk::PACK_SHRINK);
  logoutEntry_.add(logoutRow_);
  logoutEntry_.signal_enter_notify_event().connect([this](GdkEventCrossing*) {
    controller_.logoutHover.set(true);
    return false;
  });
  logoutEntry_.signal_leave_notify_event().connect([this](GdkEventCrossing* event) {
    // Leaving into a child of the entry is still hovering it.
    if (event->detail != GDK_NOTIFY_INFERIOR) controller_.logoutHover.set(false);
    return false;
  });
  logoutEntry_.signal_button_press_event().connect([this](GdkEventButton*) {
    activateLogout();
    // Returning true consumes the press, so it does not reach the panel's handler or the parents.
    return true;
  });
  column_.pack_start(logoutEntry_, Gtk::PACK_SHRINK);
  add(column_);

  // Login state and login model both feed redrawAccount, so a change in either refreshes the name
  // and the e-mail.
  bindObservable(controller_.isLogin, *this, [this] { redrawAccount(); });
  bindObservable(controller_.loginModel, *this, [this] { redrawAccount(); });
  bindObservable(controller_.ipBalance, *this, [this] {
    // The number is shown as std::to_string formats it, and the accessible name mirrors that text.
    balanceValue_.set_text(std::to_string(controller_.ipBalance.get()));
    balanceValue_.get_accessible()->set_name(balanceValue_.get_text());
  });
  bindObservable(controller_.logoutHover, *this, [this] { redrawLogoutHover(); });

  show_all();
  // As with the overlay panels, no_show_all keeps a parent's show_all from overriding
  // showUserMenu.
  set_no_show_all(true);
  bindObservable(controller_.showUserMenu, *this, [this] { set_visible(controller_.showUserMenu.get()); });
}

void PersonalCenterView::addRow(Gtk::Image& icon, const char* image, Gtk::Label& text, const char* widgetName) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  showImage(icon, image);
  text.set_name(widgetName);
  text.set_xalign(0);
  text.set_single_line_mode(true);
  text.set_ellipsize(Pango::ELLIPSIZE_END);
  text.get_style_context()->add_class("orvex-dropdown-text");
  row->pack_start(icon, Gtk::PACK_SHRINK);
  row->pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(*row, Gtk::PACK_SHRINK);
}

void PersonalCenterView::redrawAccount() {
  const bool signedIn = controller_.isLogin.get();
  const auto& info = controller_.loginModel.get().info;
  // Signed in with account info shows the username; signed in without info shows an empty text;
  // signed out always shows "--", whatever info holds.
  const std::string name = signedIn && info ? info->username : (signedIn ? "" : "--");
  const std::string mail = signedIn && info ? info->email : (signedIn ? "" : "--");
  // Zero-width breaks let the ellipsis cut inside addresses.
  accountName_.set_text(breakWord(name));
  email_.set_text(breakWord(mail));
  // Accessible names get the unbroken text, without the breaks inserted for the labels.
  accountName_.get_accessible()->set_name(name);
  email_.get_accessible()->set_name(mail);
}

void PersonalCenterView::redrawLogoutHover() {
  const bool hover = controller_.logoutHover.get();
  // Hover swaps the icon and toggles the label's "hover" style class, both following logoutHover.
  showImage(logoutIcon_, hover ? "images/personalCenter_logoutHover.png" : "images/personalCenter_logoutNormal.png");
  auto style = logoutLabel_.get_style_context();
  if (hover) {
    style->add_class("hover");
  } else {
    style->remove_class("hover");
  }
}

void PersonalCenterView::activateLogout() {
  controller_.showUserMenu.set(false);
  controller_.logout();
}

// Every press inside the panel is consumed, so a click in the panel never closes it through a
// parent.
bool PersonalCenterView::on_button_press_event(GdkEventButton*) { return true; }

}  // namespace orvex
