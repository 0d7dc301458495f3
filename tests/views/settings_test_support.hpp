#pragma once
// Helpers of the settings page and language dialog tests: typing into a
// field as the keyboard does, and pointer crossings.
#include <gtkmm/entry.h>

#include <string>

#include "views_fixture.hpp"

namespace orvex::testing {

// Empties the field, then inserts `text` one character at a time at the
// end, so every input filter and every per-change rule runs as when typing.
void typeInto(Gtk::Entry& entry, const std::string& text);

// Delivers a pointer crossing (enter or leave) to the widget's own window.
void crossPointer(Gtk::Widget& widget, bool enter);

class SettingsViewsTest : public ViewsTest {
 protected:
  // Builds the window and shows the settings page through its entry.
  HomePage& openSettingsPage();
};

}  // namespace orvex::testing
