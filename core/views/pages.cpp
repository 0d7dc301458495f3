// Until the pages' own screens are built, each page shows its title.
#include "orvex/views/pages.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "orvex/common/deployment_settings.hpp"
#include "orvex/views/isp_proxy_right_view.hpp"
#include "orvex/views/setting_right_view.hpp"
#include "orvex/views/translated_texts.hpp"

namespace orvex {
namespace {

// A page holding only a left-aligned translated title, inset 24 from the left and 20 from the top;
// the page's accessible name is the same translation.
class TitlePage : public Gtk::Box {
 public:
  TitlePage(const char* widgetName, const char* titleKey) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name(widgetName);
    title_.set_name(std::string(widgetName) + "Title");
    title_.set_xalign(0);
    title_.set_margin_start(24);
    title_.set_margin_top(20);
    title_.get_style_context()->add_class("orvex-page-title");
    texts_.label(title_, titleKey);
    texts_.accessibleName(*this, titleKey);
    pack_start(title_, Gtk::PACK_SHRINK);
  }

 private:
  TranslatedTexts texts_;
  Gtk::Label title_;
};

}  // namespace

// Each factory returns a widget made with new, which the caller owns; the context is unused, and
// the ISP page also gets the deployment's website URL.
Gtk::Widget* createIspProxyPage(AppContext&, HomePageController& controller) {
  return new IspProxyRightView(controller, DeploymentSettings::current().websiteUrl);
}

Gtk::Widget* createSettingPage(AppContext&, HomePageController& controller) { return new SettingRightView(controller); }

// The API proxy page is a TitlePage that shows only the translated "API Proxy" heading.
Gtk::Widget* createApiProxyPage(AppContext&, HomePageController&) { return new TitlePage("apiProxyPage", "API Proxy"); }

}  // namespace orvex
