// Page and tab switching, closing the drop-downs, the search drop-downs and
// the browser.
#include "orvex/common/logger.hpp"
#include "orvex/controller/home_page_controller.hpp"
#include "orvex/controller/navigation_utils.hpp"
#include "orvex/store/device_info.hpp"

namespace orvex {

void HomePageController::clickLeftButton(int index) {
  // Before the page switches, the search fields are loaded from the ISP page's current tab filter
  // (1..3), or from the API filter (type 4) for the API page.
  if (index == LeftNavigationViewModel::kIspProxy) vuvudOzeziTypeClick(*this, ispProxyTabIndex.get());
  if (index == LeftNavigationViewModel::kApiProxy) vuvudOzeziTypeClick(*this, 4);
  leftNavigationViewModel.leftNavigationClick(index);
  closeAllPopupView();
}

void HomePageController::closeAllPopupView() {
  homeSearchViewModel.closeAllSearchViews();
  showUserMenu.set(false);
}

void HomePageController::jumpBrowser(const std::string& url) {
  // An empty address returns quietly, without a log line.
  if (url.empty()) return;
  if (!isBrowserAddress(url)) {
    // Addresses come from the service (recharge, promotion); only web pages
    // are handed to the desktop, never files or other handlers.
    Logger::write("not opening \"" + url + "\": only http and https addresses are opened", true);
    return;
  }
  services_.urlOpener->open(url);
}

void HomePageController::ispProxyTopNavigationClick(int index) {
  // The fields are loaded from the chosen tab's filter before the index is stored. Indexes outside
  // 1..3 load nothing but still switch the tab.
  vuvudOzeziTypeClick(*this, index);
  ispProxyTabIndex.set(index);
  ispProxyTopNavigationViewModel.ispProxyTopNavigationClick(index);
  closeAllPopupView();
}

// Unlike the ISP tabs, this reloads no fields and leaves the drop-downs open.
void HomePageController::apiProxyTopNavigationClick(int index) {
  apiProxyTabIndex.set(index);
  apiProxyTopNavigationViewModel.apiProxyTopNavigationClick(index);
}

namespace {

// Opens one search drop-down and closes the others and the account menu.
void openOnly(HomePageController& controller, Observable<bool>& open) {
  auto& search = controller.homeSearchViewModel;
  for (Observable<bool>* flag : {&search.showCountrySearch, &search.showStateSearch, &search.showCitySearch,
                                 &search.showIspSearch, &search.showPostalSearch}) {
    // All other flags are cleared before the chosen one is set, so watchers never see two
    // drop-downs open at once.
    if (flag != &open) flag->set(false);
  }
  controller.showUserMenu.set(false);
  open.set(true);
}

}  // namespace

void HomePageController::showCountrySearchView() { openOnly(*this, homeSearchViewModel.showCountrySearch); }
void HomePageController::showStateSearchView() { openOnly(*this, homeSearchViewModel.showStateSearch); }
void HomePageController::showCitySearchView() { openOnly(*this, homeSearchViewModel.showCitySearch); }
void HomePageController::showIspSearchView() { openOnly(*this, homeSearchViewModel.showIspSearch); }

void HomePageController::showFeedbackViewAlert() {
  // The form is cleared before the request is emitted, so the dialog opens blank.
  feedbackViewModel.resetForm();
  showFeedbackRequested.emit();
}

void HomePageController::showLanguageSelectViewAlert() { showLanguageSelectRequested.emit(); }

void HomePageController::updateApiURL() {
  homeSearchViewModel.apiUrlController.set(
      buildApiUrl(apiProxyFilter.get(), services_.findDeviceIp().value_or(""),
                  homeSearchViewModel.ispController.get().empty()));
}

}  // namespace orvex
