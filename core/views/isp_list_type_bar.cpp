/*
 * Draws the row of list tabs above the ISP lists, plus the button that opens the port forward
 * list. Each tab takes its look from an observable in the top navigation view model and reapplies
 * it on every change. The underline colour is set through the tab's own CSS provider, and the
 * label weight and colour through Pango attributes. Tabs are numbered from 1, and a click reports
 * that number to the controller.
 */
#include "orvex/views/isp_list_type_bar.hpp"

#include <pangomm/attrlist.h>

#include "orvex/common/logger.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex {
namespace {

struct TabInfo {
  const char* widgetName;
  const char* labelKey;
};
constexpr std::array<TabInfo, 3> kTabs{{
    {"proxyListTab", "Proxy List"},
    {"todayListTab", "Today List"},
    {"favoriteListTab", "Favorite List"},
}};

}  // namespace

ListTypeTab::ListTypeTab(Observable<TabLook>& look, const char* widgetName) {
  set_name(widgetName);
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class("orvex-list-tab");
  label_.set_name(std::string(widgetName) + "Label");
  // The bar's height comes from the bar; an expanding label would make
  // the whole page column give the bar its spare height.
  set_size_request(-1, IspListTypeBar::kHeight);
  label_.set_valign(Gtk::ALIGN_CENTER);
  underline_.set_name(std::string(widgetName) + "Underline");
  underline_.set_size_request(-1, 2);
  // One step above application priority, so this underline colour wins over style sheets added at
  // application priority.
  underline_.get_style_context()->add_provider(underlineColour_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  column_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  column_.set_vexpand(false);
  column_.pack_start(underline_, Gtk::PACK_SHRINK);
  add(column_);
  bindObservable(look, *this, [this, &look] { applyLook(look.get()); });
}

void ListTypeTab::applyLook(const TabLook& look) {
  // The last applied look is kept in shown_.
  shown_ = look;
  try {
    underlineColour_->load_from_data("box { background-color: " + look.underlineColour + "; }");
  } catch (const Glib::Error& error) {
    Logger::line("tab underline colour rejected: " + std::string(error.what()));
  }
  Pango::AttrList attributes;
  auto weight = Pango::Attribute::create_attr_weight(static_cast<Pango::Weight>(look.labelWeight));
  attributes.insert(weight);
  // Gdk::RGBA parses the colour text, and get_red_u and its siblings return 16-bit channels, the
  // scale Pango foreground attributes use; for example, a full red channel gives 65535.
  Gdk::RGBA colour(look.labelColour);
  auto foreground =
      Pango::Attribute::create_attr_foreground(colour.get_red_u(), colour.get_green_u(), colour.get_blue_u());
  attributes.insert(foreground);
  label_.set_attributes(attributes);
}

IspListTypeBar::IspListTypeBar(HomePageController& controller) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 24) {
  set_name("ispListTypeBar");
  set_size_request(-1, kHeight);
  get_style_context()->add_class("orvex-list-type-bar");
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    // Tabs are numbered from 1: proxy list 1, today list 2, favorite list 3.
    const int index = static_cast<int>(i) + 1;
    tabs_[i] =
        std::make_unique<ListTypeTab>(controller.ispProxyTopNavigationViewModel.tab(index).look, kTabs[i].widgetName);
    texts_.label(tabs_[i]->label(), kTabs[i].labelKey);
    texts_.accessibleName(*tabs_[i], kTabs[i].labelKey);
    tabs_[i]->signal_clicked().connect([&controller, index] { controller.ispProxyTopNavigationClick(index); });
    pack_start(*tabs_[i], Gtk::PACK_SHRINK);
  }
  portForwardList_.set_name("portForwardListButton");
  portForwardList_.set_valign(Gtk::ALIGN_CENTER);
  portForwardList_.get_style_context()->add_class("orvex-primary-button");
  texts_.button(portForwardList_, "Port Forward List");
  portForwardList_.signal_clicked().connect([&controller] { controller.showPortForwardListView(); });
  // pack_end puts the port forward button at the far end of the bar, apart from the tabs.
  pack_end(portForwardList_, Gtk::PACK_SHRINK);
}

}  // namespace orvex
