#include "settings_test_support.hpp"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>

namespace orvex::testing {

void typeInto(Gtk::Entry& entry, const std::string& text) {
  entry.delete_text(0, -1);
  const Glib::ustring characters(text);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const Glib::ustring one = characters.substr(i, 1);
    int position = entry.get_text_length();
    entry.insert_text(one, static_cast<int>(one.bytes()), position);
  }
  pumpFor(std::chrono::milliseconds(20));
}

void crossPointer(Gtk::Widget& widget, bool enter) {
  GdkEvent* event = gdk_event_new(enter ? GDK_ENTER_NOTIFY : GDK_LEAVE_NOTIFY);
  event->crossing.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  event->crossing.mode = GDK_CROSSING_NORMAL;
  event->crossing.detail = GDK_NOTIFY_NONLINEAR;
  event->crossing.time = GDK_CURRENT_TIME;
  widget.event(event);
  gdk_event_free(event);
  pumpFor(std::chrono::milliseconds(20));
}

bool saveScreenshot(Gtk::Window& window, const std::string& name) {
  const char* dir = std::getenv("ORVEX_SCREENSHOT_DIR");
  if (dir == nullptr || !std::filesystem::is_directory(dir)) return false;
  pumpFor(std::chrono::milliseconds(200));
  // Drawn off screen from the widgets themselves: on a shared display
  // another test's window may cover this one.
  const auto area = window.get_allocation();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, area.get_width(), area.get_height());
  auto context = Cairo::Context::create(surface);
  context->set_source_rgb(1, 1, 1);
  context->paint();
  gtk_widget_draw(GTK_WIDGET(window.gobj()), context->cobj());
  surface->write_to_png(std::string(dir) + "/" + name + ".png");
  return true;
}

HomePage& SettingsViewsTest::openSettingsPage() {
  auto& page = buildWindow();
  clickAt(page.mainView().leftView().settingEntry());
  if (!isShowing(page.mainView().settingPage())) throw std::runtime_error("the settings page did not show");
  return page;
}

}  // namespace orvex::testing
