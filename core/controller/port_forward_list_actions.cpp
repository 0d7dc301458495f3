// The operations behind the port forward list window: opening it and
// copying one row's address. Freeing and "Copy All" are port-session
// operations (ip_menu_actions.cpp).
#include "orvex/controller/home_page_controller.hpp"

namespace orvex {

void HomePageController::showPortForwardListView() {
  // The stored flag decides, as for every button that opens the window: it
  // is what survives a restart before the automatic sign-in has finished.
  if (preferences().getIsLogin()) {
    showPortForwardList.set(true);
  } else {
    showLoginPage();
  }
}

void HomePageController::copyPortAddress(const std::string& port, std::function<void(const std::string&)> toClipboard) {
  // The address shown in the row's "Local IP" column, as other programs on
  // the network reach the port.
  if (toClipboard) toClipboard(deviceIp.get() + ":" + port);
  toast(ToastKind::Success, "Copy success!");
}

}  // namespace orvex
