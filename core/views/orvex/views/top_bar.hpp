#pragma once
// The top bar of the main window, 56 high: the account button (head image,
// user name or "Log In", arrow) and the language button, right-aligned.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {

class TopBar : public Gtk::Box {
 public:
  static constexpr int kHeight = 56;
  static constexpr int kRightMargin = 20;

  explicit TopBar(HomePageController& controller);

  Gtk::Button& accountButton() { return accountButton_; }
  Gtk::Button& languageButton() { return languageButton_; }
  Gtk::Label& accountText() { return accountText_; }
  Gtk::Image& accountArrow() { return arrow_; }

 private:
  void redrawAccount();
  void onAccountClicked();

  HomePageController& controller_;
  TranslatedTexts texts_;
  Gtk::Box controls_{Gtk::ORIENTATION_HORIZONTAL, 18};
  Gtk::Button accountButton_;
  Gtk::Box accountContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Image headImage_;
  Gtk::Label accountText_;
  Gtk::Image arrow_;
  Gtk::Button languageButton_;
  Gtk::Image languageImage_;
};

}  // namespace orvex
