// Overlays of the main window: their order, what a click on the background
// closes, and the shared loading/toast overlay.
#include <gtest/gtest.h>

#include "views_fixture.hpp"

namespace orvex::testing {
namespace {

using OverlayTest = ViewsTest;

// Returns the child's "index" child property of the GtkOverlay, which is its stacking position.
// The value stays -1 if the property is not written.
int overlayIndex(Gtk::Overlay& overlay, Gtk::Widget& child) {
  int index = -1;
  gtk_container_child_get(GTK_CONTAINER(overlay.gobj()), child.gobj(), "index", &index, nullptr);
  return index;
}

// Checks both the child list order and the overlay indexes. A higher index is stacked above, so
// the active popup ends up on top.
TEST_F(OverlayTest, OverlaysAreStackedInTheirOrder) {
  auto& page = buildWindow();
  std::vector<std::string> names;
  for (Gtk::Widget* child : page.get_children()) names.push_back(child->get_name());
  const std::vector<std::string> expected{"homeBackground", "portForwardListOverlay", "personalCenterView",
                                          "updateViewOverlay", "activePopupOverlay"};
  EXPECT_EQ(names, expected);
  EXPECT_LT(overlayIndex(page, page.portForwardListOverlay()), overlayIndex(page, page.personalCenter()));
  EXPECT_LT(overlayIndex(page, page.personalCenter()), overlayIndex(page, page.updateViewOverlay()));
  EXPECT_LT(overlayIndex(page, page.updateViewOverlay()), overlayIndex(page, page.activePopupOverlay()));
}

// Each flag alone shows and hides its overlay. Every overlay must be hidden before its flag is
// set.
TEST_F(OverlayTest, EachOverlayIsShownWhileItsFlagIsSet) {
  auto& page = buildWindow();
  const std::vector<std::pair<Observable<bool>*, Gtk::Widget*>> cases{
      {&controller_->showPortForwardList, &page.portForwardListOverlay()},
      {&controller_->showUserMenu, &page.personalCenter()},
      {&controller_->showUpdateView, &page.updateViewOverlay()},
      {&controller_->showActivePopup, &page.activePopupOverlay()},
  };
  // The structured binding copies the two pointers. The flags and widgets themselves are not
  // copied.
  for (auto [flag, widget] : cases) {
    SCOPED_TRACE(widget->get_name());
    EXPECT_FALSE(isShowing(*widget));
    flag->set(true);
    pumpFor();
    EXPECT_TRUE(isShowing(*widget));
    flag->set(false);
    pumpFor();
    EXPECT_FALSE(isShowing(*widget));
  }
}

// A click on the background closes only the drop-downs: the user menu and the country search. The
// update view, the port list and the active popup stay open.
TEST_F(OverlayTest, BackgroundClickClosesDropDownsButNotTheOtherOverlays) {
  auto& page = buildWindow();
  auto& search = controller_->homeSearchViewModel;
  controller_->showUserMenu.set(true);
  search.showCountrySearch.set(true);
  controller_->showUpdateView.set(true);
  controller_->showPortForwardList.set(true);
  controller_->showActivePopup.set(true);
  pumpFor();

  // The bottom bar's address is a plain label: no control takes the press.
  clickAt(*findByName(page, "ispLocalIpLabel"));
  EXPECT_FALSE(controller_->showUserMenu.get());
  EXPECT_FALSE(search.showCountrySearch.get());
  EXPECT_FALSE(isShowing(page.personalCenter()));
  EXPECT_TRUE(controller_->showUpdateView.get());
  EXPECT_TRUE(controller_->showPortForwardList.get());
  EXPECT_TRUE(controller_->showActivePopup.get());
}

// A press inside the personal centre does not count as a background click.
TEST_F(OverlayTest, ClickInsideTheDropDownKeepsItOpen) {
  auto& page = buildWindow();
  signInLocally("bob", "bob@example.com", 1);
  controller_->showUserMenu.set(true);
  pumpFor();
  clickAt(page.personalCenter().balanceValue());
  EXPECT_TRUE(controller_->showUserMenu.get());
}

// The update overlay is not closed by a background click, so this test closes it through its close
// button.
TEST_F(OverlayTest, OverlayPlaceholdersCloseThroughTheirOwnControl) {
  auto& page = buildWindow();
  controller_->showUpdateView.set(true);
  pumpFor();
  clickAt(page.updateViewOverlay().closeButton());
  EXPECT_FALSE(controller_->showUpdateView.get());
}

// The loading overlay must span the whole frame. While it shows, a click on the setting entry must
// not reach it: selectedIndex stays at 1 and the indicator stays up. Only after dismissLoading
// does the same click set the index to 2.
TEST_F(OverlayTest, LoadingCoversTheWindowAndSwallowsClicks) {
  auto& page = buildWindow();
  auto& overlay = frame().feedbackOverlay();
  overlay.showLoading();
  pumpFor();
  ASSERT_TRUE(isShowing(overlay));
  EXPECT_EQ(overlay.get_allocated_width(), frame().get_allocated_width());
  EXPECT_EQ(overlay.get_allocated_height(), frame().get_allocated_height());
  EXPECT_TRUE(isShowing(*findByName(overlay, "loadingIndicator")));

  clickAt(page.mainView().leftView().settingEntry());
  EXPECT_EQ(controller_->leftNavigationViewModel.selectedIndex.get(), 1) << "click went through the overlay";
  EXPECT_TRUE(overlay.loadingShown()) << "a tap dismissed the indicator";

  overlay.dismissLoading();
  pumpFor();
  EXPECT_FALSE(isShowing(overlay));
  clickAt(page.mainView().leftView().settingEntry());
  EXPECT_EQ(controller_->leftNavigationViewModel.selectedIndex.get(), 2);
}

// Each toast kind sets its own style class and text. Only the last toast is still showing when the
// timing checks start.
TEST_F(OverlayTest, ToastsShowTheirKindForTwoSecondsAndIgnoreTaps) {
  buildWindow();
  auto& overlay = frame().feedbackOverlay();
  const std::vector<std::pair<ToastKind, std::string>> kinds{
      {ToastKind::Success, "orvex-toast-success"}, {ToastKind::Info, "orvex-toast-info"},
      {ToastKind::Error, "orvex-toast-error"}};
  for (const auto& [kind, cssClass] : kinds) {
    SCOPED_TRACE(cssClass);
    frame().context().feedback->showToast(kind, "Saved " + cssClass);
    pumpFor();
    auto& panel = *findByName(overlay, "toastPanel");
    EXPECT_TRUE(isShowing(panel));
    EXPECT_TRUE(panel.get_style_context()->has_class(cssClass));
    EXPECT_EQ(overlay.toastText(), "Saved " + cssClass);
  }
  // A tap does not dismiss the toast. It is still shown 1.5 s after this, and gone 2.3 s after,
  // together with the whole overlay.
  clickAt(overlay);
  EXPECT_TRUE(overlay.toastShown());
  pumpFor(std::chrono::milliseconds(1500));
  EXPECT_TRUE(overlay.toastShown()) << "hidden before 2 s";
  pumpFor(std::chrono::milliseconds(800));
  EXPECT_FALSE(overlay.toastShown());
  EXPECT_FALSE(isShowing(overlay));
}

}  // namespace
}  // namespace orvex::testing
