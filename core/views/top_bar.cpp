/*
 * Builds the window's top bar: an account button (avatar, name text, arrow) and a language button,
 * packed at the right edge. The account button's text, accessible name, arrow image and "open"
 * style all come from redrawAccount. That method runs whenever isLogin, loginModel or showUserMenu
 * changes, and on each locale change. A click opens the personal centre when logged in and the
 * login page otherwise.
 */
#include "orvex/views/top_bar.hpp"

#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {

TopBar::TopBar(HomePageController& controller) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), controller_(controller) {
  set_name("topBar");
  set_size_request(-1, kHeight);
  get_style_context()->add_class("orvex-topbar");

  showImage(headImage_, "images/head_image.png");
  accountText_.set_name("accountText");
  accountText_.get_style_context()->add_class("orvex-account-text");
  accountContent_.pack_start(headImage_, Gtk::PACK_SHRINK);
  accountContent_.pack_start(accountText_, Gtk::PACK_SHRINK);
  accountContent_.pack_start(arrow_, Gtk::PACK_SHRINK);
  accountButton_.add(accountContent_);
  accountButton_.set_name("accountButton");
  accountButton_.set_relief(Gtk::RELIEF_NONE);
  accountButton_.get_style_context()->add_class("orvex-flat-button");
  accountButton_.signal_clicked().connect(sigc::mem_fun(*this, &TopBar::onAccountClicked));

  showImage(languageImage_, "images/language.png");
  languageButton_.set_image(languageImage_);
  languageButton_.set_name("languageButton");
  languageButton_.set_relief(Gtk::RELIEF_NONE);
  languageButton_.get_style_context()->add_class("orvex-flat-button");
  languageButton_.signal_clicked().connect([this] { controller_.showLanguageSelectViewAlert(); });
  texts_.accessibleName(languageButton_, "Language");

  controls_.set_valign(Gtk::ALIGN_CENTER);
  controls_.set_margin_end(kRightMargin);
  controls_.pack_start(accountButton_, Gtk::PACK_SHRINK);
  controls_.pack_start(languageButton_, Gtk::PACK_SHRINK);
  pack_end(controls_, Gtk::PACK_SHRINK);

  bindObservable(controller_.isLogin, *this, [this] { redrawAccount(); });
  bindObservable(controller_.loginModel, *this, [this] { redrawAccount(); });
  bindObservable(controller_.showUserMenu, *this, [this] { redrawAccount(); });
  // Registered with texts_, this also runs once right away, so the bar is filled before any
  // observable changes.
  texts_.custom([this] { redrawAccount(); });
}

void TopBar::redrawAccount() {
  std::string text;
  if (controller_.isLogin.get()) {
    const auto& info = controller_.loginModel.get().info;
    // Being logged in without user info leaves the text empty; the accessible name then falls back
    // to the translated "Account".
    text = info ? info->username : "";
  } else {
    text = tr("Log In");
  }
  accountText_.set_text(text);
  accountButton_.get_accessible()->set_name(text.empty() ? tr("Account") : text);

  // An open user menu shows the blue up arrow and adds the "open" class; a closed menu shows the
  // grey down arrow and removes it.
  const bool open = controller_.showUserMenu.get();
  showImage(arrow_, open ? "images/up_blue.png" : "images/down_gray.png");
  auto style = accountText_.get_style_context();
  if (open) {
    style->add_class("open");
  } else {
    style->remove_class("open");
  }
}

void TopBar::onAccountClicked() {
  if (controller_.isLogin.get()) {
    controller_.showPersonalCenterView();
  } else {
    controller_.showLoginPage();
  }
}

}  // namespace orvex
