/*
 * Builds the log-in dialog panel: a close row, the logo and heading, e-mail and password entries
 * bound both ways to the controller's fields, an eye button that toggles masking, the log-in
 * button and a register link. The `close` callback is stored once and reused in three places: by
 * the close mark, as the completion callback handed to `controller_.login`, and by the register
 * link. The register link closes this dialog before asking the controller for the register page.
 */
#include "orvex/views/login_page.hpp"

#include "orvex/views/bindings.hpp"
#include "orvex/views/dialog_parts.hpp"
#include "orvex/views/window_util.hpp"

namespace orvex {

LoginPage::LoginPage(HomePageController& controller, std::function<void()> close)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), controller_(controller), closeDialog_(std::move(close)) {
  set_name("loginPage");
  get_style_context()->add_class("orvex-dialog-panel");
  set_size_request(WindowUtil::loginSize.width, WindowUtil::loginSize.height);
  texts_.accessibleName(*this, "Log In");

  setUpCloseMark(close_, closeImage_, "loginClose");
  close_.signal_clicked().connect([this] { closeDialog_(); });
  closeRow_.pack_end(close_, Gtk::PACK_SHRINK);
  closeRow_.set_margin_top(4);
  closeRow_.set_margin_end(6);
  pack_start(closeRow_, Gtk::PACK_SHRINK);

  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  body->set_margin_start(40);
  body->set_margin_end(40);
  body->set_margin_bottom(12);
  pack_start(*body, Gtk::PACK_EXPAND_WIDGET);

  showImage(logo_, "images/ispLeftLogoIcon.png");
  logo_.set_halign(Gtk::ALIGN_CENTER);
  body->pack_start(logo_, Gtk::PACK_SHRINK);
  heading_.set_name("loginHeading");
  heading_.get_style_context()->add_class("orvex-dialog-heading");
  texts_.label(heading_, "Welcome!");
  body->pack_start(heading_, Gtk::PACK_SHRINK);

  email_.set_name("loginEmail");
  texts_.placeholder(email_, "Enter e-mail");
  bindEntryText(email_, controller_.emailController);
  body->pack_start(email_, Gtk::PACK_SHRINK);

  password_.set_name("loginPassword");
  texts_.placeholder(password_, "Enter password");
  bindEntryText(password_, controller_.passwordController);
  eye_.set_name("loginPasswordEye");
  eye_.set_relief(Gtk::RELIEF_NONE);
  eye_.get_style_context()->add_class("orvex-flat-button");
  eye_.set_image(eyeImage_);
  // The eye only flips `passwordObscured`. The binding below applies the mask, icon and accessible
  // name, so the controller's value stays the single source of that state.
  eye_.signal_clicked().connect([this] { controller_.passwordObscured.set(!controller_.passwordObscured.get()); });
  // bindObservable runs the lambda at once, so the mask, icon and accessible name are already
  // correct when the page is built.
  bindObservable(controller_.passwordObscured, *this, [this] {
    const bool masked = controller_.passwordObscured.get();
    password_.setMasked(masked);
    showImage(eyeImage_, masked ? "images/hide_password.png" : "images/show_password.png");
    eye_.get_accessible()->set_name(masked ? "Show password" : "Hide password");
  });
  passwordRow_.pack_start(password_, Gtk::PACK_EXPAND_WIDGET);
  passwordRow_.pack_start(eye_, Gtk::PACK_SHRINK);
  body->pack_start(passwordRow_, Gtk::PACK_SHRINK);

  login_.set_name("loginButton");
  login_.get_style_context()->add_class("orvex-primary-button");
  texts_.button(login_, "Log In");
  // The completion callback captures a copy of `closeDialog_` rather than `this`, so running it
  // does not depend on this page object.
  login_.signal_clicked().connect([this] { controller_.login([close = closeDialog_] { close(); }); });
  body->pack_start(login_, Gtk::PACK_SHRINK);

  noAccount_.get_style_context()->add_class("orvex-muted");
  texts_.label(noAccount_, "Don't have an account?");
  setUpLink(registerLink_, registerText_, texts_, "registerLink", "Register");
  registerLink_.signal_clicked().connect([this] {
    // Closing runs first, so the register page is requested only after this dialog is gone.
    closeDialog_();
    controller_.showRegisterPage();
  });
  registerRow_.set_halign(Gtk::ALIGN_CENTER);
  registerRow_.pack_start(noAccount_, Gtk::PACK_SHRINK);
  registerRow_.pack_start(registerLink_, Gtk::PACK_SHRINK);
  // pack_end keeps the register row at the bottom of the body, below the expanding space.
  body->pack_end(registerRow_, Gtk::PACK_SHRINK);
}

}  // namespace orvex
