/*
 * The home screen: a top bar, a divider and the main view stacked in a painted background, with
 * the port forward list, personal centre, update and promotion views laid over it as overlays. The
 * login, register and language dialogs are presented through the shared dialog layer when the
 * controller asks. Each dialog's close callback closes the layer only if that dialog is the one
 * showing. createHomeScreen builds the page from the registered HomePageController, or returns
 * null if none is registered.
 */
#include "orvex/views/home_page.hpp"

#include "orvex/common/logger.hpp"
#include "orvex/views/dialog_layer.hpp"
#include "orvex/views/home_screen.hpp"

namespace orvex {

// The members after controller_ dereference it while being built, so controller_ must be declared
// before them in the class.
HomePage::HomePage(AppContext& context, std::shared_ptr<HomePageController> controller)
    : context_(context),
      controller_(std::move(controller)),
      topBar_(*controller_),
      mainView_(context, *controller_),
      portForwardList_(*controller_, "portForwardListOverlay"),
      personalCenter_(*controller_),
      updateView_(controller_->showUpdateView, "updateViewOverlay", "Time to update"),
      activePopup_(controller_->showActivePopup, "activePopupOverlay", "Promotion"),
      loginPage_(*controller_, [this] { closeDialogIfShowing(loginPage_); }),
      registerPage_(*controller_, [this] { closeDialogIfShowing(registerPage_); }),
      languageSelect_(*controller_, [this] { closeDialogIfShowing(languageSelect_); }) {
  set_name("homePage");

  topDivider_.set_size_request(-1, 1);
  topDivider_.get_style_context()->add_class("orvex-divider");
  column_.pack_start(topBar_, Gtk::PACK_SHRINK);
  column_.pack_start(topDivider_, Gtk::PACK_SHRINK);
  column_.pack_start(mainView_, Gtk::PACK_EXPAND_WIDGET);

  // Presses that no control took bubble up to here.
  background_.set_name("homeBackground");
  // The window's own background is transparent; this box paints the page.
  background_.get_style_context()->add_class("orvex-frame");
  background_.add_events(Gdk::BUTTON_PRESS_MASK);
  // The handler returns false, so the press keeps propagating after the popups are closed.
  background_.signal_button_press_event().connect(sigc::mem_fun(*this, &HomePage::onBackgroundPress));
  background_.add(column_);
  add(background_);
  background_.show_all();

  add_overlay(portForwardList_);
  add_overlay(personalCenter_);
  add_overlay(updateView_);
  add_overlay(activePopup_);

  // track_obj cuts these connections when the page is destroyed, so the controller cannot call
  // into a dead page.
  controller_->showLoginRequested.connect(
      sigc::track_obj([this] { context_.dialogs.present(loginPage_); }, *this));
  controller_->showRegisterRequested.connect(
      sigc::track_obj([this] { context_.dialogs.present(registerPage_); }, *this));
  controller_->showLanguageSelectRequested.connect(
      sigc::track_obj([this] { context_.dialogs.present(languageSelect_); }, *this));
  Logger::write("HomePage built");
}

bool HomePage::onBackgroundPress(GdkEventButton*) {
  controller_->closeAllPopupView();
  return false;
}

void HomePage::closeDialogIfShowing(Gtk::Widget& dialog) {
  // The check keeps one dialog's close from closing a different dialog that has since replaced it
  // in the layer.
  if (context_.dialogs.current() == &dialog) context_.dialogs.close();
}

Gtk::Widget* createHomeScreen(AppContext& context) {
  auto controller = context.registry.find<HomePageController>();
  if (!controller) {
    Logger::write("HomePageController is not registered", true);
    return nullptr;
  }
  // The caller takes ownership of the new page.
  return new HomePage(context, std::move(controller));
}

}  // namespace orvex
