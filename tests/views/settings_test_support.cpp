/*
 * Helpers that drive real GTK widgets in the settings tests. typeInto clears an entry and appends
 * text one character per insertion, crossPointer hands a synthetic enter or leave event to a
 * widget, and openSettingsPage builds the window and clicks the settings entry. Each helper pumps
 * the main loop at the end, so handlers have run before the test asserts.
 */
#include "settings_test_support.hpp"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace orvex::testing {

void typeInto(Gtk::Entry& entry, const std::string& text) {
  entry.delete_text(0, -1);
  const Glib::ustring characters(text);
  // The loop counts characters, not bytes, so a multibyte UTF-8 character is inserted whole;
  // bytes() then gives that character's byte length for insert_text.
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const Glib::ustring one = characters.substr(i, 1);
    // The end is read again before each insertion, so the character lands after whatever the field
    // holds by then.
    int position = entry.get_text_length();
    entry.insert_text(one, static_cast<int>(one.bytes()), position);
  }
  pumpFor(std::chrono::milliseconds(20));
}

void crossPointer(Gtk::Widget& widget, bool enter) {
  GdkEvent* event = gdk_event_new(enter ? GDK_ENTER_NOTIFY : GDK_LEAVE_NOTIFY);
  // The extra reference belongs to the event and is released by gdk_event_free.
  event->crossing.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  event->crossing.mode = GDK_CROSSING_NORMAL;
  event->crossing.detail = GDK_NOTIFY_NONLINEAR;
  event->crossing.time = GDK_CURRENT_TIME;
  widget.event(event);
  gdk_event_free(event);
  pumpFor(std::chrono::milliseconds(20));
}

HomePage& SettingsViewsTest::openSettingsPage() {
  auto& page = buildWindow();
  clickAt(page.mainView().leftView().settingEntry());
  if (!isShowing(page.mainView().settingPage())) throw std::runtime_error("the settings page did not show");
  return page;
}

}  // namespace orvex::testing
