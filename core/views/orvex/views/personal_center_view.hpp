#pragma once
// The personal-centre drop-down, visible while showUserMenu is set: a white
// panel 180 wide, 50 below the top and 100 from the right edge, with the
// account name, the e-mail, the balance and the logout entry ("退出").
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class PersonalCenterView : public Gtk::EventBox {
 public:
  static constexpr int kWidth = 180;
  static constexpr int kTop = 50;
  static constexpr int kRight = 100;

  explicit PersonalCenterView(HomePageController& controller);

  Gtk::Label& accountName() { return accountName_; }
  Gtk::Label& email() { return email_; }
  Gtk::Label& balanceValue() { return balanceValue_; }
  Gtk::EventBox& logoutEntry() { return logoutEntry_; }
  Gtk::Label& logoutLabel() { return logoutLabel_; }
  Gtk::Image& logoutIcon() { return logoutIcon_; }
  // What a click on the logout entry does.
  void activateLogout();

 protected:
  // Clicks inside the panel stay inside: they must not close it.
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  void redrawAccount();
  void redrawLogoutHover();
  void addRow(Gtk::Image& icon, const char* image, Gtk::Label& text, const char* widgetName);

  HomePageController& controller_;
  TranslatedTexts texts_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 10};
  Gtk::Image accountIcon_, emailIcon_;
  Gtk::Label accountName_, email_;
  Gtk::Box balanceCard_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label balanceTitle_;
  Gtk::Box balanceRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label balanceValue_, balanceUnit_;
  Gtk::Box divider_;
  Gtk::EventBox logoutEntry_;
  Gtk::Box logoutRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Image logoutIcon_;
  Gtk::Label logoutLabel_;
};

}  // namespace orvex
