#pragma once
// The main window with the ISP proxy page, and the inputs its tests send:
// typing character by character, pasting, leaving a field.
#include <gtkmm/entry.h>

#include "orvex/views/isp_proxy_right_view.hpp"
#include "views_fixture.hpp"

namespace orvex::testing {

class IspPageTest : public ViewsTest {
 protected:
  // Builds the window, signed in as "alice" (stored login, so the list
  // queries run), and returns the ISP page.
  IspProxyRightView& buildIspPage();
  IspProxyRightView& ispPage();

  // One insertion per character at the cursor, as typing does.
  static void typeInto(Gtk::Entry& entry, const std::string& text);
  // One insertion of the whole text at the cursor, as pasting does.
  static void pasteInto(Gtk::Entry& entry, const std::string& text);
  // The field gains and then loses the keyboard focus.
  static void focusInAndOut(Gtk::Entry& entry, const std::function<void()>& whileFocused = {});
  // Texts of the rows now drawn in `list`.
  static std::vector<std::vector<std::string>> rowTexts(IspListView& list);
};

}  // namespace orvex::testing
