#pragma once
// The registration dialog (RegisterPage), 420 x 420: "Sign up", close mark,
// three required fields (e-mail, password, confirmation; CJK ideographs
// dropped, passwords masked with "•"), the "Sign up" button and the link
// back to the login dialog.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <vector>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/filtered_entry.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class RegisterPage : public Gtk::Box {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 420;

  RegisterPage(HomePageController& controller, std::function<void()> close);

  FilteredEntry& emailField() { return email_; }
  FilteredEntry& passwordField() { return password_; }
  FilteredEntry& confirmField() { return confirm_; }
  Gtk::Button& signUpButton() { return signUp_; }
  Gtk::Button& loginLink() { return loginLink_; }
  Gtk::Button& closeButton() { return close_; }

 private:
  void addField(Gtk::Box& body, const char* labelKey, FilteredEntry& field);

  HomePageController& controller_;
  std::function<void()> closeDialog_;
  TranslatedTexts texts_;

  Gtk::Box headerRow_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label heading_;
  Gtk::Button close_;
  Gtk::Image closeImage_;
  FilteredEntry email_;
  FilteredEntry password_{true};
  FilteredEntry confirm_{true};
  std::vector<std::unique_ptr<Gtk::Label>> fieldLabels_;
  Gtk::Button signUp_;
  Gtk::Box loginRow_{Gtk::ORIENTATION_HORIZONTAL, 2};
  Gtk::Label haveAccount_;
  Gtk::Button loginLink_;
  Gtk::Label loginText_;
};

}  // namespace orvex
