#pragma once
// The three pages of the main view. Each is built once and kept alive;
// switching pages only changes which one is visible, so each keeps its
// scroll position and inputs. The returned widget is owned by the caller.
#include <gtkmm/widget.h>

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/views/app_context.hpp"

namespace orvex {

Gtk::Widget* createIspProxyPage(AppContext& context, HomePageController& controller);
Gtk::Widget* createSettingPage(AppContext& context, HomePageController& controller);
Gtk::Widget* createApiProxyPage(AppContext& context, HomePageController& controller);

}  // namespace orvex
