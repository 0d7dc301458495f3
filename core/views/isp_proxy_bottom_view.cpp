/*
 * Builds the bar under the ISP lists: refresh, auto refresh with its minutes field, local IP with
 * a check button, the LAN address with a help icon, the entry count and a country code link.
 * addPart adds each part and spaces the parts evenly. Shown values follow controller observables
 * and are redrawn when these change. User actions go to controller methods or to the free ISP page
 * action functions. The auto refresh check box and the model would set each other in a loop, and
 * showingSetting_ breaks that loop.
 */
#include "orvex/views/isp_proxy_bottom_view.hpp"

#include "orvex/controller/input_rules.hpp"
#include "orvex/controller/isp_page_actions.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {

IspProxyBottomView::IspProxyBottomView(HomePageController& controller, std::string websiteUrl)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      controller_(controller),
      websiteUrl_(std::move(websiteUrl)),
      minutes_(keepDigits) {
  set_name("ispBottomBar");
  get_style_context()->add_class("orvex-isp-bottom");

  refresh_.set_name("ispRefreshButton");
  refresh_.get_style_context()->add_class("orvex-primary-button");
  texts_.button(refresh_, "Refresh");
  refresh_.signal_clicked().connect([this] { refreshIspTab(controller_); });
  addPart(refresh_);

  autoRefresh_.set_name("ispAutoRefreshBox");
  autoRefreshLabel_.set_name("ispAutoRefreshLabel");
  texts_.label(autoRefreshLabel_, "Auto Refresh");
  texts_.accessibleName(autoRefresh_, "Auto Refresh");
  minutes_.set_name("ispRefreshMinutes");
  minutes_.set_width_chars(3);
  minutes_.set_max_width_chars(3);
  minutes_.get_style_context()->add_class("orvex-filter-field");
  texts_.placeholder(minutes_, "5", "(min)");
  minutesUnit_.set_name("ispRefreshMinutesUnit");
  texts_.label(minutesUnit_, "(min)");
  autoRefreshPart_.pack_start(autoRefresh_, Gtk::PACK_SHRINK);
  autoRefreshPart_.pack_start(autoRefreshLabel_, Gtk::PACK_SHRINK);
  autoRefreshPart_.pack_start(minutes_, Gtk::PACK_SHRINK);
  autoRefreshPart_.pack_start(minutesUnit_, Gtk::PACK_SHRINK);
  addPart(autoRefreshPart_);
  bindUserEditedText(minutes_, controller.ispProxyBottomViewModel.refreshTimeController,
                     [this](const std::string& text) { refreshTimeEdited(controller_, text); });
  autoRefresh_.signal_toggled().connect([this] {
    // Toggles made by the model binding below are not sent back to the controller.
    if (!showingSetting_) autoRefreshToggled(controller_, autoRefresh_.get_active());
  });
  bindObservable(controller.autoRefreshModel, *this, [this] {
    const bool on = controller_.autoRefreshModel.get().isAutoRefresh;
    // Setting the box from the model fires signal_toggled; the flag marks that toggle as coming
    // from the model.
    showingSetting_ = true;
    autoRefresh_.set_active(on);
    showingSetting_ = false;
    // Disabled fields are drawn dimmed by the theme.
    minutes_.set_sensitive(on);
  });

  localIpTitle_.set_name("ispLocalIpTitle");
  texts_.label(localIpTitle_, "Local IP: ");
  localIp_.set_name("ispLocalIpLabel");
  bindObservable(controller.localIp, *this, [this] { localIp_.set_text(controller_.localIp.get()); });
  localIpPart_.pack_start(localIpTitle_, Gtk::PACK_SHRINK);
  localIpPart_.pack_start(localIp_, Gtk::PACK_SHRINK);
  addPart(localIpPart_);

  check_.set_name("ispCheckButton");
  check_.get_style_context()->add_class("orvex-primary-button");
  texts_.button(check_, "Check");
  check_.signal_clicked().connect([this] { controller_.checkIp(true); });
  addPart(check_);

  lanTitle_.set_name("ispLanTitle");
  texts_.label(lanTitle_, "LAN: ");
  lan_.set_name("ispLanLabel");
  bindObservable(controller.deviceIp, *this, [this] { lan_.set_text(controller_.deviceIp.get()); });
  lanHelp_.set_name("ispLanHelp");
  lanHelp_.set_visible_window(false);
  lanHelp_.get_accessible()->set_role(Atk::ROLE_PUSH_BUTTON);
  texts_.accessibleName(lanHelp_, "Other devices in the local network can use this IP address for network proxy");
  showImage(lanHelpImage_, "images/lanHelp.png");
  lanHelp_.add(lanHelpImage_);
  lanHelp_.add_events(Gdk::BUTTON_PRESS_MASK);
  // The help icon shows the same text as its accessible name, as an info toast; returning true
  // ends handling of the press there.
  lanHelp_.signal_button_press_event().connect([this](GdkEventButton*) {
    controller_.toast(ToastKind::Info, "Other devices in the local network can use this IP address for network proxy");
    return true;
  });
  lanPart_.pack_start(lanTitle_, Gtk::PACK_SHRINK);
  lanPart_.pack_start(lan_, Gtk::PACK_SHRINK);
  lanPart_.pack_start(lanHelp_, Gtk::PACK_SHRINK);
  addPart(lanPart_);

  countTitle_.set_name("ispCountTitle");
  texts_.label(countTitle_, "Number: ");
  count_.set_name("ispCountLabel");
  // The count depends on the selected tab and on all three lists, so a change in any of them
  // redraws it.
  bindObservable(controller.ispProxyTabIndex, *this, [this] { redrawCount(); });
  bindObservable(controller.lineList, *this, [this] { redrawCount(); });
  bindObservable(controller.todayList, *this, [this] { redrawCount(); });
  bindObservable(controller.favoriteList, *this, [this] { redrawCount(); });
  countPart_.pack_start(countTitle_, Gtk::PACK_SHRINK);
  countPart_.pack_start(count_, Gtk::PACK_SHRINK);
  addPart(countPart_);

  countryCode_.set_name("ispCountryCodeButton");
  countryCode_.get_style_context()->add_class("orvex-bordered-button");
  texts_.button(countryCode_, "Country Code");
  countryCode_.signal_clicked().connect([this] {
    // Trailing slashes are stripped first, so a base ending in one or more '/' still gives a
    // single slash before "locations".
    std::string base = websiteUrl_;
    while (!base.empty() && base.back() == '/') base.pop_back();
    controller_.jumpBrowser(base + "/locations");
  });
  addPart(countryCode_);
}

// The constructor adds seven parts, which gives six gaps between them and none at either end,
// since the parts themselves are packed to shrink.
void IspProxyBottomView::addPart(Gtk::Widget& part) {
  // Equal gaps: every part but the first gets an expanding gap before it.
  if (!get_children().empty()) pack_start(*Gtk::manage(new Gtk::Box()), Gtk::PACK_EXPAND_WIDGET);
  part.set_valign(Gtk::ALIGN_CENTER);
  pack_start(part, Gtk::PACK_SHRINK);
}

// ispTabEntryCount may return no value; in that case the label is emptied rather than showing
// zero.
void IspProxyBottomView::redrawCount() {
  const auto count = ispTabEntryCount(controller_);
  count_.set_text(count ? std::to_string(*count) : std::string());
}

}  // namespace orvex
