#pragma once
// The frame's default home screen: the main window (HomePage).
#include <gtkmm/widget.h>

#include "orvex/views/app_context.hpp"

namespace orvex {

// A new widget; the frame takes ownership (Gtk::manage).
Gtk::Widget* createHomeScreen(AppContext& context);

}  // namespace orvex
