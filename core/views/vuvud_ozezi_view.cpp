/*
 * Lays out the main view left to right: the left navigation, a 1-pixel divider, and a page region
 * holding the ISP proxy, settings and API proxy pages. Each page's visibility follows its own flag
 * in leftNavigationViewModel.
 */
#include "orvex/views/vuvud_ozezi_view.hpp"

#include "orvex/common/deployment_settings.hpp"
#include "orvex/views/bindings.hpp"
#include "orvex/views/pages.hpp"

namespace orvex {

VuvudOzeziView::VuvudOzeziView(AppContext& context, HomePageController& controller)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL),
      leftView_(controller, DeploymentSettings::current().websiteUrl, DeploymentSettings::current().websiteLabel),
      ispProxyPage_(Gtk::manage(createIspProxyPage(context, controller))),
      settingPage_(Gtk::manage(createSettingPage(context, controller))),
      apiProxyPage_(Gtk::manage(createApiProxyPage(context, controller))) {
  set_name("mainView");
  divider_.set_size_request(1, -1);
  divider_.get_style_context()->add_class("orvex-divider");
  pack_start(leftView_, Gtk::PACK_SHRINK);
  pack_start(divider_, Gtk::PACK_SHRINK);
  pageRegion_.set_name("pageRegion");
  pack_start(pageRegion_, Gtk::PACK_EXPAND_WIDGET);

  auto& navigation = controller.leftNavigationViewModel;
  addPage(ispProxyPage_, navigation.showIspProxyPage);
  addPage(settingPage_, navigation.showSettingPage);
  addPage(apiProxyPage_, navigation.showApiProxyPage);
}

void VuvudOzeziView::addPage(Gtk::Widget* page, Observable<bool>& visibleFlag) {
  pageRegion_.pack_start(*page, Gtk::PACK_EXPAND_WIDGET);
  page->show_all();
  // show_all first makes the page's children visible. set_no_show_all then keeps a later show_all
  // on the window from overriding the flag, so only set_visible decides whether the page appears.
  page->set_no_show_all(true);
  bindObservable(visibleFlag, *this, [page, &visibleFlag] { page->set_visible(visibleFlag.get()); });
}

}  // namespace orvex
