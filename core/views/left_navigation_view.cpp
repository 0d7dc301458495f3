/*
 * Builds the left column of the main window: logo, a balance card with a recharge button, the
 * three page entries, a help section, and a footer with the website link and version. Page entries
 * and help links sit in one scrolled box, while the logo, balance card and footer stay fixed.
 * Clicks go to the controller, and website pages are opened by joining websiteUrl_ with a path.
 * Shown values such as balance and version follow controller observables, and labels get their
 * texts through texts_.
 */
#include "orvex/views/left_navigation_view.hpp"

#include <glibmm/markup.h>

#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/balance_card.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {

// Each page entry takes its look from its own observable in the left navigation view model.
VuvudOzeziLeftView::VuvudOzeziLeftView(HomePageController& controller, std::string websiteUrl,
                                       std::string websiteLabel)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 14),
      controller_(controller),
      websiteUrl_(std::move(websiteUrl)),
      websiteLabel_(std::move(websiteLabel)),
      ispProxyEntry_(controller.leftNavigationViewModel.ispProxyLook, "navIspProxy"),
      apiProxyEntry_(controller.leftNavigationViewModel.apiProxyLook, "navApiProxy"),
      settingEntry_(controller.leftNavigationViewModel.settingLook, "navSetting") {
  set_name("leftNavigation");
  set_size_request(kWidth, -1);
  get_style_context()->add_class("orvex-left-nav");
  set_margin_start(15);
  set_margin_end(15);
  set_margin_top(20);
  set_margin_bottom(12);

  showImage(logo_, "images/ispLeftLogoIcon.png");
  logo_.set_name("productLogo");
  logo_.set_halign(Gtk::ALIGN_START);
  texts_.accessibleName(logo_, "ORVEX S5 Proxy");
  pack_start(logo_, Gtk::PACK_SHRINK);

  buildBalanceCard();

  // Entries 1, 3, 2 in this order; each reports its own index.
  texts_.label(ispProxyEntry_.label(), "Rotating Residential IPs");
  texts_.label(apiProxyEntry_.label(), "API Proxy");
  texts_.label(settingEntry_.label(), "Setting");
  texts_.accessibleName(ispProxyEntry_, "Rotating Residential IPs");
  texts_.accessibleName(apiProxyEntry_, "API Proxy");
  texts_.accessibleName(settingEntry_, "Setting");
  ispProxyEntry_.signal_clicked().connect([this] { controller_.clickLeftButton(LeftNavigationViewModel::kIspProxy); });
  apiProxyEntry_.signal_clicked().connect([this] { controller_.clickLeftButton(LeftNavigationViewModel::kApiProxy); });
  settingEntry_.signal_clicked().connect([this] { controller_.clickLeftButton(LeftNavigationViewModel::kSetting); });
  scrolled_.pack_start(ispProxyEntry_, Gtk::PACK_SHRINK);
  scrolled_.pack_start(apiProxyEntry_, Gtk::PACK_SHRINK);
  scrolled_.pack_start(settingEntry_, Gtk::PACK_SHRINK);

  helpHeading_.set_name("helpHeading");
  helpHeading_.set_xalign(0);
  helpHeading_.set_margin_top(16);
  helpHeading_.get_style_context()->add_class("orvex-help-heading");
  texts_.label(helpHeading_, "HELP");
  scrolled_.pack_start(helpHeading_, Gtk::PACK_SHRINK);
  addHelpEntry("helpFeedback", "Feedback", "images/leftFeedback.png",
               [this] { controller_.showFeedbackViewAlert(); });
  // The partner answer is not shown; the request only records the interest.
  addHelpEntry("helpPartner", "Partner", "images/leftPartner.png",
               [this] { controller_.requests().partnerInfoRequest({}); });
  addHelpEntry("helpReferral", "Referral", "images/leftReferral.png",
               [this] { controller_.jumpBrowser(websitePage("/web/commission")); });
  addHelpEntry("helpNeedHelp", "Need Help?", "images/leftNeedHelp.png",
               [this] { controller_.jumpBrowser(websitePage("/helpcenter")); });

  // Page entries and help scroll together when the window is too low.
  scroller_.set_name("navigationScroller");
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_shadow_type(Gtk::SHADOW_NONE);
  scroller_.add(scrolled_);
  // Only the scroller expands, so the card stays at the top and the footer, packed at the end,
  // stays at the bottom.
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);

  buildFooter();
}

void VuvudOzeziLeftView::buildBalanceCard() {
  balanceCard_.set_name("balanceCard");
  setUpBalanceCard({balanceCard_, balanceTitle_, balanceRow_, balanceValue_, balanceUnit_}, texts_, "balanceValue");
  recharge_.set_name("rechargeButton");
  recharge_.get_style_context()->add_class("orvex-primary-button");
  recharge_.set_margin_top(6);
  texts_.button(recharge_, "Recharge");
  recharge_.signal_clicked().connect(sigc::mem_fun(*this, &VuvudOzeziLeftView::onRecharge));
  balanceCard_.pack_start(recharge_, Gtk::PACK_SHRINK);
  pack_start(balanceCard_, Gtk::PACK_SHRINK);

  bindObservable(controller_.ipBalance, *this, [this] {
    // The balance is shown as a whole-number string and also becomes the accessible name, so
    // screen readers read the current value.
    const std::string value = std::to_string(controller_.ipBalance.get());
    balanceValue_.set_text(value);
    balanceValue_.get_accessible()->set_name(value);
  });
}

// helpEntries_ owns each entry, which keeps its button, icon and label alive as long as the view;
// action runs on every click.
void VuvudOzeziLeftView::addHelpEntry(const char* widgetName, const char* key, const char* icon,
                                      sigc::slot<void()> action) {
  auto entry = std::make_unique<HelpEntry>();
  entry->button.set_name(widgetName);
  entry->button.set_relief(Gtk::RELIEF_NONE);
  entry->button.get_style_context()->add_class("orvex-help-entry");
  showImage(entry->icon, icon);
  entry->label.set_xalign(0);
  entry->label.get_style_context()->add_class("orvex-help-label");
  texts_.label(entry->label, key);
  texts_.accessibleName(entry->button, key);
  entry->content.pack_start(entry->icon, Gtk::PACK_SHRINK);
  entry->content.pack_start(entry->label, Gtk::PACK_EXPAND_WIDGET);
  entry->button.add(entry->content);
  entry->button.signal_clicked().connect(std::move(action));
  scrolled_.pack_start(entry->button, Gtk::PACK_SHRINK);
  helpEntries_.push_back(std::move(entry));
}

void VuvudOzeziLeftView::buildFooter() {
  websiteText_.get_style_context()->add_class("orvex-link");
  // The host name is no catalogue key, so it shows as written in every
  // language; it still goes through the lookup like every text.
  texts_.custom([this] {
    const std::string label = tr(websiteLabel_);
    // The label is escaped before it is wrapped in underline markup, so characters such as '&' or
    // '<' show as text instead of breaking the markup.
    websiteText_.set_markup("<u>" + Glib::Markup::escape_text(label) + "</u>");
    websiteLink_.get_accessible()->set_name(label);
  });
  websiteLink_.set_name("websiteLink");
  websiteLink_.set_relief(Gtk::RELIEF_NONE);
  websiteLink_.get_style_context()->add_class("orvex-flat-button");
  websiteLink_.add(websiteText_);
  websiteLink_.signal_clicked().connect([this] { controller_.jumpBrowser(websiteUrl_); });

  version_.set_name("versionText");
  version_.get_style_context()->add_class("orvex-version");
  bindObservable(controller_.versionText, *this, [this] {
    // A version text X is shown, and read by screen readers, as "VX".
    const std::string text = "V" + controller_.versionText.get();
    version_.set_text(text);
    version_.get_accessible()->set_name(text);
  });
  footer_.pack_start(websiteLink_, Gtk::PACK_SHRINK);
  footer_.pack_end(version_, Gtk::PACK_SHRINK);
  // pack_end puts the footer at the bottom of the column, below the expanding scroller.
  pack_end(footer_, Gtk::PACK_SHRINK);
}

// Trailing slashes of the base are dropped, so joining with a path that starts with '/' gives
// exactly one slash. For example, a base ending in "//" plus "/helpcenter" has a single slash
// before "helpcenter".
std::string VuvudOzeziLeftView::websitePage(const std::string& path) const {
  std::string base = websiteUrl_;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

void VuvudOzeziLeftView::onRecharge() {
  // A user who is not logged in is sent to the login page instead of the browser.
  if (!controller_.isLogin.get()) {
    controller_.showLoginPage();
    return;
  }
  // A missing pay desk address is passed on as an empty string.
  controller_.jumpBrowser(controller_.loginModel.get().payDeskUrl.value_or(""));
}

}  // namespace orvex
