#pragma once
// Opening the port forward list window. Every "Port Forward List" button
// (ISP list-type bar, API type bar, settings page) calls this:
//
//   button.signal_clicked().connect([&] { showPortForwardListWindow(context, controller); });
//
// It opens the window when the store says the user is signed in and the
// login page otherwise. The window itself is one of the main window's
// overlays (HomePortForwardListView), shown while showPortForwardList is set.
#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/app_context.hpp"

namespace orvex {

void showPortForwardListWindow(AppContext& context, HomePageController& controller);

}  // namespace orvex
