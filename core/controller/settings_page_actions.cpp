// The general settings page's operations. The checks and the stored values
// belong to HomeSettingViewModel; here they meet the controller's own state
// (the port table mirror, the offered countries, the platform services).
#include "orvex/controller/home_page_controller.hpp"
#include "orvex/controller/platform_services.hpp"
#include "orvex/store/app_preferences.hpp"

namespace orvex {

void HomePageController::applyPortRange() {
  if (auto table = homeSettingViewModel.portUpdateUsed(*this)) portForwardList.set(std::move(*table));
}

void HomePageController::saveLimitCountry() {
  homeSettingViewModel.limitCountryUsed(*this, homeSearchViewModel.countryModels.get());
}

void HomePageController::toggleLaunchAtLogin() { homeSettingViewModel.toggleLaunchAtLogin(*services_.launchAtLogin); }

}  // namespace orvex
