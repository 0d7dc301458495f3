#pragma once
// The login dialog (LoginPage), 400 x 354: close mark, logo, "Welcome!",
// e-mail and password fields bound to the controller (CJK ideographs
// dropped, password masked with "•" and an eye to show it), "Log In", and
// the link to the registration dialog.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/filtered_entry.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class LoginPage : public Gtk::Box {
 public:
  // `close` closes the dialog (the dialog layer's business).
  LoginPage(HomePageController& controller, std::function<void()> close);

  FilteredEntry& emailField() { return email_; }
  FilteredEntry& passwordField() { return password_; }
  Gtk::Button& eyeButton() { return eye_; }
  Gtk::Image& eyeImage() { return eyeImage_; }
  Gtk::Button& loginButton() { return login_; }
  Gtk::Button& registerLink() { return registerLink_; }
  Gtk::Button& closeButton() { return close_; }

 private:
  HomePageController& controller_;
  std::function<void()> closeDialog_;
  TranslatedTexts texts_;

  Gtk::Box closeRow_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button close_;
  Gtk::Image closeImage_;
  Gtk::Image logo_;
  Gtk::Label heading_;
  FilteredEntry email_;
  Gtk::Box passwordRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  FilteredEntry password_{true};
  Gtk::Button eye_;
  Gtk::Image eyeImage_;
  Gtk::Button login_;
  Gtk::Box registerRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label noAccount_;
  Gtk::Button registerLink_;
  Gtk::Label registerText_;
};

}  // namespace orvex
