#include "orvex/views/port_forward_list_window.hpp"

namespace orvex {

// The frame's context is part of the signature the page buttons share; the
// window lives in the main window's overlays and the login page opens on
// the controller's request, so neither needs it here.
void showPortForwardListWindow(AppContext& /*context*/, HomePageController& controller) {
  controller.showPortForwardListView();
}

}  // namespace orvex
