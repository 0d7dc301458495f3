#pragma once
// The main window (HomePage): top bar, divider and main view, with the
// overlays drawn over the whole window in this order (later on top): port
// forward list, personal-centre drop-down, update dialog, promotion popup.
// A click that no control takes closes the drop-downs (closeAllPopupView).
// The login and registration dialogs open on the controller's requests.
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>

#include <memory>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/app_context.hpp"
#include "orvex/views/home_port_forward_list_view.hpp"
#include "orvex/views/home_language_select_view.hpp"
#include "orvex/views/login_page.hpp"
#include "orvex/views/overlay_placeholder.hpp"
#include "orvex/views/personal_center_view.hpp"
#include "orvex/views/register_page.hpp"
#include "orvex/views/top_bar.hpp"
#include "orvex/views/vuvud_ozezi_view.hpp"

namespace orvex {

class HomePage : public Gtk::Overlay {
 public:
  HomePage(AppContext& context, std::shared_ptr<HomePageController> controller);

  HomePageController& controller() { return *controller_; }
  Gtk::EventBox& background() { return background_; }
  TopBar& topBar() { return topBar_; }
  VuvudOzeziView& mainView() { return mainView_; }
  PersonalCenterView& personalCenter() { return personalCenter_; }
  HomePortForwardListView& portForwardListOverlay() { return portForwardList_; }
  OverlayPlaceholder& updateViewOverlay() { return updateView_; }
  OverlayPlaceholder& activePopupOverlay() { return activePopup_; }
  LoginPage& loginPage() { return loginPage_; }
  RegisterPage& registerPage() { return registerPage_; }
  HomeLanguageSelectView& languageSelect() { return languageSelect_; }

 private:
  bool onBackgroundPress(GdkEventButton* event);
  void closeDialogIfShowing(Gtk::Widget& dialog);

  AppContext& context_;
  std::shared_ptr<HomePageController> controller_;
  Gtk::EventBox background_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
  TopBar topBar_;
  Gtk::Box topDivider_;
  VuvudOzeziView mainView_;
  HomePortForwardListView portForwardList_;
  PersonalCenterView personalCenter_;
  OverlayPlaceholder updateView_;
  OverlayPlaceholder activePopup_;
  LoginPage loginPage_;
  RegisterPage registerPage_;
  HomeLanguageSelectView languageSelect_;
};

}  // namespace orvex
