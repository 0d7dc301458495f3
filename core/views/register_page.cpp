/*
 * Builds the sign-up panel: a header with title and close mark, three required fields bound to
 * loginViewModel's register controllers, a sign-up button and a link back to login. Texts go
 * through texts_, which sets them at once and again on each locale change. Sign-up hands the
 * controller and a close callback to loginViewModel.register_, which decides when to close. The
 * close mark closes directly, and the login link closes this panel before asking the controller
 * for the login page.
 */
#include "orvex/views/register_page.hpp"

#include <glibmm/markup.h>

#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/bindings.hpp"
#include "orvex/views/dialog_parts.hpp"

namespace orvex {
namespace {
// An example address, not a catalogue text.
constexpr const char* kEmailHint = "name@example.com";
}  // namespace

RegisterPage::RegisterPage(HomePageController& controller, std::function<void()> close)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), controller_(controller), closeDialog_(std::move(close)) {
  set_name("registerPage");
  get_style_context()->add_class("orvex-dialog-panel");
  set_size_request(kWidth, kHeight);
  texts_.accessibleName(*this, "Sign up");

  heading_.set_name("registerHeading");
  heading_.get_style_context()->add_class("orvex-dialog-heading");
  texts_.label(heading_, "Sign up");
  setUpCloseMark(close_, closeImage_, "registerClose");
  close_.signal_clicked().connect([this] { closeDialog_(); });
  headerRow_.set_margin_start(36);
  headerRow_.set_margin_end(6);
  headerRow_.set_margin_top(6);
  headerRow_.pack_start(heading_, Gtk::PACK_SHRINK);
  headerRow_.pack_end(close_, Gtk::PACK_SHRINK);
  pack_start(headerRow_, Gtk::PACK_SHRINK);

  // The body box is Gtk::manage'd, so the page owns it once packed, and it takes the panel's spare
  // height.
  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  body->set_margin_start(36);
  body->set_margin_end(36);
  body->set_margin_bottom(20);
  pack_start(*body, Gtk::PACK_EXPAND_WIDGET);

  auto& model = controller_.loginViewModel;
  email_.set_name("registerEmail");
  // The hint is set once, not through texts_, so it stays the same in every locale.
  email_.set_placeholder_text(kEmailHint);
  addField(*body, "Email", email_);
  bindEntryText(email_, model.registerEmailController);

  password_.set_name("registerPassword");
  texts_.custom([this] { password_.set_placeholder_text(tr("Minimum 6 characters")); });
  addField(*body, "Password", password_);
  bindEntryText(password_, model.registerPasswordController);

  confirm_.set_name("registerConfirmPassword");
  texts_.custom([this] { confirm_.set_placeholder_text(tr("Enter again")); });
  addField(*body, "Confirm password", confirm_);
  bindEntryText(confirm_, model.registerConfirmPasswordController);

  signUp_.set_name("signUpButton");
  signUp_.set_margin_top(12);
  signUp_.get_style_context()->add_class("orvex-primary-button");
  texts_.button(signUp_, "Sign up");
  signUp_.signal_clicked().connect(
      [this] { controller_.loginViewModel.register_(controller_, [close = closeDialog_] { close(); }); });
  body->pack_start(signUp_, Gtk::PACK_SHRINK);

  haveAccount_.get_style_context()->add_class("orvex-muted");
  texts_.label(haveAccount_, "Already have an account? ");
  setUpLink(loginLink_, loginText_, texts_, "loginLink", "Log In");
  loginLink_.signal_clicked().connect([this] {
    closeDialog_();
    controller_.showLoginPage();
  });
  loginRow_.set_halign(Gtk::ALIGN_CENTER);
  loginRow_.pack_start(haveAccount_, Gtk::PACK_SHRINK);
  loginRow_.pack_start(loginLink_, Gtk::PACK_SHRINK);
  // pack_end keeps the login row at the bottom of the body, below the sign-up button, however tall
  // the body grows.
  body->pack_end(loginRow_, Gtk::PACK_SHRINK);
}

// Labels are owned by fieldLabels_ rather than by the box. The redraw captures references to the
// label and field and the raw labelKey pointer, so all three must live as long as texts_ can
// redraw; only string literals are passed here.
void RegisterPage::addField(Gtk::Box& body, const char* labelKey, FilteredEntry& field) {
  auto label = std::make_unique<Gtk::Label>();
  label->set_xalign(0);
  label->set_margin_top(8);
  label->get_style_context()->add_class("orvex-field-label");
  // The red mark says the field is required; the rest is the catalogue text.
  Gtk::Label& shown = *label;
  texts_.custom([&shown, &field, labelKey] {
    const std::string text = tr(labelKey);
    // The translation is escaped before it joins the markup, so a '<' or '&' in a catalogue text
    // shows as itself instead of breaking set_markup. The accessible name gets the plain text
    // without the mark.
    shown.set_markup("<span foreground=\"#E03A3A\">*</span> " + Glib::Markup::escape_text(text));
    field.get_accessible()->set_name(text);
  });
  body.pack_start(*label, Gtk::PACK_SHRINK);
  body.pack_start(field, Gtk::PACK_SHRINK);
  fieldLabels_.push_back(std::move(label));
}

}  // namespace orvex
