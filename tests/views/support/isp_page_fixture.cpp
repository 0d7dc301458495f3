/*
 * Prepares the ISP page and feeds its entries input the way a user would. buildIspPage stores a
 * login before the window is built, then sets isLogin and pumps so the page reacts. ispPage
 * downcasts the main view's ISP page and throws if it has another type. The input helpers insert
 * text per character or all at once at the cursor, or send focus-in and focus-out events.
 */
#include "isp_page_fixture.hpp"

namespace orvex::testing {

IspProxyRightView& IspPageTest::buildIspPage() {
  storeLogin("alice", "secret");
  buildWindow();
  controller_->isLogin.set(true);
  pumpFor(std::chrono::milliseconds(50));
  return ispPage();
}

IspProxyRightView& IspPageTest::ispPage() {
  auto* page = dynamic_cast<IspProxyRightView*>(&home().mainView().ispProxyPage());
  if (!page) throw std::runtime_error("the ISP page is not an IspProxyRightView");
  return *page;
}

void IspPageTest::typeInto(Gtk::Entry& entry, const std::string& text) {
  const Glib::ustring typed(text);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    int position = entry.get_position();
    // A length of -1 means the text's full byte length. insert_text moves position past the
    // inserted text, and set_position moves the cursor there, so the next character follows it.
    entry.insert_text(typed.substr(i, 1), -1, position);
    entry.set_position(position);
    pumpFor(std::chrono::milliseconds(5));
  }
  pumpFor(std::chrono::milliseconds(20));
}

void IspPageTest::pasteInto(Gtk::Entry& entry, const std::string& text) {
  int position = entry.get_position();
  // A single insertion, so handlers see the whole text as one change.
  entry.insert_text(text, -1, position);
  entry.set_position(position);
  pumpFor(std::chrono::milliseconds(20));
}

void IspPageTest::focusInAndOut(Gtk::Entry& entry, const std::function<void()>& whileFocused) {
  // Focus goes in and then out; whileFocused runs between the two events.
  for (const bool in : {true, false}) {
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    // The reference taken here is released by gdk_event_free.
    event->focus_change.window = GDK_WINDOW(g_object_ref(entry.get_window()->gobj()));
    event->focus_change.in = in;
    gtk_widget_send_focus_change(GTK_WIDGET(entry.gobj()), event);
    gdk_event_free(event);
    if (in && whileFocused) whileFocused();
  }
  pumpFor(std::chrono::milliseconds(20));
}

std::vector<std::vector<std::string>> IspPageTest::rowTexts(IspListView& list) {
  std::vector<std::vector<std::string>> texts;
  // One inner vector per row, in the order rows() returns them.
  for (ListRow* row : list.rows()) texts.push_back(row->texts());
  return texts;
}

}  // namespace orvex::testing
